#include "favourites/html_document.h"

#include <algorithm>

#include "core/codepage.h"

namespace citrelle {

namespace {

constexpr std::string_view kRule = "<HR ALIGN=\"CENTER\" COLOR=\"#FFFFFF\" SIZE=\"1\" WIDTH=\"100%\">\r\n";

}  // namespace

std::string htmlHeader(std::string_view headerText, std::string_view homeUrl) {
    constexpr std::string_view tag = "%1";
    std::string out(headerText);
    if (const auto at = out.find(tag); at != std::string::npos) out.replace(at, tag.size(), escapeHtml(homeUrl));
    return out;
}

std::string htmlQuoteBlock(std::string_view text, std::string_view number) {
    std::string out(kRule);
    out += "<CITE>Цитата № <u>";
    out += escapeHtml(number);
    out += "</u></CITE>\r\n<br>\r\n";
    const std::string escaped = escapeHtml(text);
    for (std::size_t from = 0;;) {
        const auto at = escaped.find("\r\n", from);
        out.append(escaped, from, at == std::string::npos ? std::string::npos : at - from);
        if (at == std::string::npos) break;
        out += "<br>";
        from = at + 2;
    }
    return out;
}

std::string htmlFooter(std::string_view homeUrl) {
    std::string out(kRule);
    out += "<a href=\"";
    out += escapeHtml(homeUrl);
    out += "\">Citrelle</a>\r\n";
    out += kRule;
    out += "</BODY>\r\n</HTML>";
    return out;
}

std::string proposedFileName(std::string_view number) {
    const bool digits =
        !number.empty() && std::all_of(number.begin(), number.end(), [](char c) { return c >= '0' && c <= '9'; });
    return digits ? std::string(number) : "citrelle";
}

}  // namespace citrelle
