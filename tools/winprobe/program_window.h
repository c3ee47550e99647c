// Finding the running Citrelle from outside and reading it: what the probes share.
// Windows are seen, and can be sent messages, only from their own desktop.
#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <string_view>

namespace citrelle::probe {

inline constexpr std::wstring_view kMainTitle = L"Citrelle 2.0";

// Moves the calling thread to the desktop `name`; false while it does not exist.
// Must come before the thread owns any window; the handle stays open for the process's life.
bool enterDesktop(const std::string& name);

// The top-level window titled "Citrelle 2.0", or null.
HWND findMainWindow();
// The quote view: the main window's own EDIT child, or null while it is not made yet.
// Only a direct child will do: the favourites' memo, one level deeper, is made first.
HWND findQuoteView(HWND main);
// The first child window of `main` (at any depth) whose text is `text`, or null.
HWND findChildWithText(HWND main, std::wstring_view text);
// The first descendant of `main`, at any depth, of that window class (case ignored).
HWND findChildOfClass(HWND main, std::wstring_view className);
// The first visible child window of `main` (at any depth) whose text starts with `prefix`, or null.
HWND findVisibleChildStartingWith(HWND main, std::wstring_view prefix);

// The control's text read with WM_GETTEXT, the way from another process; nothing
// when the control does not answer within `timeoutMs`.
std::optional<std::wstring> controlText(HWND control, UINT timeoutMs);

std::string toUtf8(std::wstring_view text);
// Writes the bytes as they are (no CR added before LF) and flushes.
void writeStdout(const std::string& bytes);

}  // namespace citrelle::probe
