/*
 * Builds the clipboard text of a quote, with the page address doubling as the test for a usable
 * number: an empty address means the text goes out alone. The element reads both inputs, then
 * passes the joined string on.
 */
#include "quotes/quote_copy.h"

#include <algorithm>

namespace citrelle {

std::string quotePageAddress(std::string_view number, std::string_view siteUrl) {
    const bool numbered =
        !number.empty() && std::all_of(number.begin(), number.end(), [](char c) { return c >= '0' && c <= '9'; });
    if (!numbered) return {};
    std::string address(siteUrl);
    address += "/quote/";
    address += number;
    return address;
}

std::string copiedQuote(std::string_view text, std::string_view number, std::string_view siteUrl) {
    while (!text.empty() && (text.back() == '\r' || text.back() == '\n')) text.remove_suffix(1);
    std::string copied(text);
    const std::string page = quotePageAddress(number, siteUrl);
    if (!page.empty()) {
        copied += "\r\n#";
        copied += number;
        copied += ' ';
        copied += page;
    }
    return copied;
}

void THIQuoteCopy::work(std::uint16_t, TData& d) {
    // Both reads are handed the incoming item, so `d` is overwritten only after them.
    const std::string quote = readText(d, text);
    const std::string n = readText(d, number);
    d = TData::of(copiedQuote(quote, n, SiteUrl));
    forward(result, d);
}

}  // namespace citrelle
