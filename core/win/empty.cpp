// Keeps the window kinds library non-empty while it grows.
