// The local quote site's quotes and the answers it builds from them.
// Every text here is Windows-1251, like the real site's answers.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace citrelle::quotesite {

struct Quote {
    int number = 0;
    std::string text;  // Windows-1251, lines joined by '\n'
};

// Reads the quotes file (UTF-8, format described at the top of the shipped quotes.txt).
// Throws std::runtime_error naming the file and line when it cannot be read or is malformed.
std::vector<Quote> loadQuotes(const std::string& path);

// The text with &, <, > and " written as HTML entities and line breaks as lineBreak.
std::string toHtml(std::string_view text, std::string_view lineBreak);

// base: scheme and host as the client addressed the site, e.g. "http://127.0.0.1:8314".
std::string randomQuoteScript(const std::string& base, const Quote& quote);
std::string abyssPage(const std::vector<const Quote*>& quotes);
std::string approvedPage(const std::vector<const Quote*>& quotes);
std::string quotePage(const Quote& quote);
std::string notFoundPage();
std::string serverErrorPage();
// A well-formed page that holds none of the pieces the program looks for.
std::string pageWithoutMarkers();
// Appends harmless comment lines until the body is exactly `size` bytes (never shortens it).
void padTo(std::string& body, std::size_t size);
// One line of filler for answers that never end.
std::string fillerLine();
// `size` bytes of every value, NUL and the high half included, the same for the same seed.
std::string randomBytes(std::size_t size, unsigned seed);

}  // namespace citrelle::quotesite
