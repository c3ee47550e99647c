/*
 * Builds the page's pieces as strings from masks, keeping no state between calls: the caller must
 * put header, blocks and footer in order, and the footer closes BODY and HTML.
 */
#include "favourites/html_document.h"

#include <algorithm>

#include "core/codepage.h"
#include "core/kinds/format_str.h"

namespace citrelle {

namespace {

constexpr std::string_view kRule = "<HR ALIGN=\"CENTER\" COLOR=\"#FFFFFF\" SIZE=\"1\" WIDTH=\"100%\">\r\n";

// The text escaped, each CR LF as a line break of the page.
std::string textHtml(std::string_view text) {
    // Escaping comes first; done after the loop, it would turn the added <br> tags into visible
    // text.
    const std::string escaped = escapeHtml(text);
    std::string out;
    out.reserve(escaped.size());
    for (std::size_t from = 0;;) {
        const auto at = escaped.find("\r\n", from);
        // "a\r\nb" finds 1, appends "a" and "<br>", then takes the rest from 3. A lone CR or LF
        // stays as it is.
        out.append(escaped, from, at == std::string::npos ? std::string::npos : at - from);
        if (at == std::string::npos) return out;
        out += "<br>";
        from = at + 2;
    }
}

}  // namespace

std::string htmlHeader(std::string_view headerText, std::string_view homeUrl) {
    return fillTags(headerText, {escapeHtml(homeUrl)});
}

std::string htmlQuoteBlock(std::string_view text, std::string_view number) {
    const std::string mask = std::string(kRule) + "<CITE>Цитата № <u>%2</u></CITE>\r\n<br>\r\n%1";
    // The order here follows the tags, not the page: %1 is the text, though the number is shown
    // above it.
    return fillTags(mask, {textHtml(text), escapeHtml(number)});
}

std::string htmlFooter(std::string_view homeUrl) {
    return fillTags(std::string(kRule) + "<a href=\"%1\">Citrelle</a>\r\n" + std::string(kRule) + "</BODY>\r\n</HTML>",
                    {escapeHtml(homeUrl)});
}

std::string proposedFileName(std::string_view number) {
    // all_of is true for an empty range, so without the first test an empty number would give an
    // empty name.
    const bool digits =
        !number.empty() && std::all_of(number.begin(), number.end(), [](char c) { return c >= '0' && c <= '9'; });
    return digits ? std::string(number) : "citrelle";
}

}  // namespace citrelle
