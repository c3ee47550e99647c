/*
 * Parses the UTF-8 quotes file into Windows-1251 quotes and builds the bodies of the site's
 * answers from them. loadQuotes() converts the text once, and the page builders then join those
 * bytes with their own markup, passing quote text through toHtml() on the way. The builders keep
 * no state: each returns a new string that depends only on its arguments. The rest makes filler
 * and repeatable random bytes for answers that are meant to be oversized, endless or unreadable.
 */
#include "tools/quotesite/quotes.h"

#include <fstream>
#include <optional>
#include <random>
#include <set>
#include <stdexcept>

#include "core/codepage.h"

namespace citrelle::quotesite {

namespace {

// The trailing space belongs to the marker: a line "==5" is not a header and counts as ordinary
// text.
constexpr std::string_view kQuoteHeader = "== ";

[[noreturn]] void fail(const std::string& path, int line, const std::string& what) {
    throw std::runtime_error(path + ":" + std::to_string(line) + ": " + what);
}

// Completes the quote whose lines have been collected and moves it into out. Blank lines at both
// ends go, those in between stay: "", "a", "", "b", "" becomes "a\n\nb". The line number is where
// the quote ended, so an error points at the next header or the end of the file.
void finishQuote(Quote& quote, std::vector<std::string>& lines, const std::string& path, int line,
                 std::vector<Quote>& out) {
    while (!lines.empty() && lines.back().empty()) lines.pop_back();
    std::size_t first = 0;
    while (first < lines.size() && lines[first].empty()) ++first;
    if (first == lines.size()) fail(path, line, "quote " + std::to_string(quote.number) + " has no text");
    for (std::size_t i = first; i < lines.size(); ++i) {
        if (i > first) quote.text += '\n';
        quote.text += utf8ToCp1251(lines[i]);
    }
    out.push_back(std::move(quote));
    // The caller reuses this vector for the next quote, which must start without lines.
    lines.clear();
}

// Lines of the page: every break is CR LF, as a Windows site writes them and as the
// program's page buffers give them back.
std::string pageHead(std::string_view title) {
    // The title is inserted as it stands, without HTML escaping, so callers pass only fixed text
    // and numbers.
    std::string s;
    s += "<html>\r\n<head>\r\n";
    s += "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=windows-1251\">\r\n";
    s += "<title>";
    s += title;
    s += "</title>\r\n</head>\r\n<body>\r\n";
    return s;
}

constexpr std::string_view kPageFoot = "</body>\r\n</html>\r\n";

// The search box sits in the markup of a quote block, with the form where a quote's text
// would be; the program cuts the form and the opening piece out before it looks for quotes.
std::string searchBox() {
    // Leaves the outer "quotes" div open on purpose: the quote blocks follow inside it, and
    // abyssPage() and approvedPage() close it after the last one.
    return "\t<div id=\"quotes\">\t<div class=\"q\">\r\n"
           "\t\t<div class=\"vote\">\r\n"
           "\t\t\tПоиск по цитатнику\r\n"
           "\t\t</div>\r\n"
           "\t\t<div>\r\n"
           "\t\t\t<form action=\"/abyss\"><input type=\"text\" name=\"text\" value=\"\" style=\"width: 90%\">\r\n"
           "\t\t\t<input type=\"submit\" value=\"Найти\"></form>\r\n"
           "\t\t</div>\r\n"
           "\t</div>\r\n";
}

}  // namespace

// Reads line by line, with current holding the quote being collected. A header finishes the
// previous quote and starts the next; other lines belong to current. Quotes come back in file
// order, with unique numbers, and the result is never empty, which Site relies on when it takes
// remainders by the number of quotes.
std::vector<Quote> loadQuotes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot open quotes file " + path);
    std::vector<Quote> quotes;
    std::set<int> numbers;
    std::optional<Quote> current;
    std::vector<std::string> lines;
    std::string line;
    int lineNo = 0;
    while (std::getline(in, line)) {
        ++lineNo;
        // The file is opened in binary mode, so a CR LF ending leaves its CR here; without this
        // step it would end up in the quote text.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.starts_with(kQuoteHeader)) {
            if (current) finishQuote(*current, lines, path, lineNo, quotes);
            const std::string digits = line.substr(kQuoteHeader.size());
            // Nine digits at most keeps std::stoi in range: 999999999 still fits a 32-bit int.
            if (digits.empty() || digits.find_first_not_of("0123456789") != std::string::npos || digits.size() > 9)
                fail(path, lineNo, "expected a quote number after \"== \"");
            current = Quote{std::stoi(digits), {}};
            // Numbers are compared as integers, so "== 7" and "== 007" count as the same quote.
            if (!numbers.insert(current->number).second) fail(path, lineNo, "quote number " + digits + " repeats");
        } else if (current) {
            // Inside a quote nothing but a header is special: a line starting with '#' is text
            // here, and a comment only before the first header.
            lines.push_back(line);
        } else if (!line.empty() && !line.starts_with('#')) {
            fail(path, lineNo, "text before the first quote header");
        }
    }
    // No header follows the last quote, so it has to be finished after the loop.
    if (current) finishQuote(*current, lines, path, lineNo, quotes);
    if (quotes.empty()) throw std::runtime_error(path + ": no quotes");
    return quotes;
}

// Escaping comes first and lineBreak goes in afterwards unescaped, so its own "<" and ">" remain
// markup.
std::string toHtml(std::string_view text, std::string_view lineBreak) {
    std::string out;
    for (char c : escapeHtml(text)) {
        if (c == '\n') out += lineBreak;
        else out += c;
    }
    return out;
}

std::string randomQuoteScript(const std::string& base, const Quote& quote) {
    // The text sits in a single-quoted JavaScript string; the escapes go in before the
    // line breaks, whose own quotes must stay as they are.
    std::string escaped;
    for (char c : quote.text) {
        if (c == '\\' || c == '\'') escaped += '\\';
        escaped += c;
    }
    // For the text "it's", a line break and "ok", this yields it\'s<' + 'br>ok: the apostrophe is
    // escaped, while the quotes of the line break really do close and reopen the JavaScript
    // string.
    const std::string text = toHtml(escaped, "<' + 'br>");
    // Every tag is split after its "<", as the program's markers expect: a "</" inside an
    // inline script would end the script early.
    const std::string number = std::to_string(quote.number);
    std::string s;
    s += "document.write('<' + 'div id=\"b_q\"><' + 'a href=\"" + base + "/quote/" + number + "\">Цитата #" + number +
         "<' + '/a> <' + 'span class=\"date\">из лучших<' + '/span><' + 'br>" + text +
         "<' + 'br><' + 'br><' + 'small>Ещё больше цитат на сайте<' + '/small><' + '/div>');\r\n";
    s += "document.write('<' + 'div id=\"b_s\"><' + 'a href=\"" + base + "/\">На главную<' + '/a><' + '/div>');\r\n";
    return s;
}

std::string abyssPage(const std::vector<const Quote*>& quotes) {
    std::string s = pageHead("Цитатник: бездна");
    s += "<h1>Бездна</h1>\r\n";
    s += searchBox();
    for (const Quote* q : quotes) {
        const std::string n = std::to_string(q->number);
        s += "\t<div class=\"q\">\r\n"
             "\t\t<div class=\"vote\">\r\n"
             "\t\t\t" + n + "\r\n"
             "\t\t\t\t\t\t[ <a href=\"/quote/" + n + "/rulez\">+</a> | <a href=\"/quote/" + n + "/sux\">-</a> ]\r\n"
             "\t\t</div>\r\n"
             "\t\t<div>" + toHtml(q->text, "<br>") + "</div>\r\n"
             "\t</div>\r\n";
    }
    // Closes the "quotes" div that searchBox() opened.
    s += "\t</div>\r\n";
    s += kPageFoot;
    return s;
}

// Differs from abyssPage() in the vote block: the number is a link with a leading '#', followed by
// a discussion link in place of the voting links.
std::string approvedPage(const std::vector<const Quote*>& quotes) {
    std::string s = pageHead("Цитатник");
    s += "<h1>Цитатник</h1>\r\n";
    s += searchBox();
    for (const Quote* q : quotes) {
        const std::string n = std::to_string(q->number);
        s += "\t<div class=\"q\">\r\n"
             "\t\t<div class=\"vote\">\r\n"
             "\t\t\t<a href=\"/quote/" + n + "\">#" + n + "</a>\r\n"
             "\t\t\t[<a href=\"/discuss/" + n + "\">обсудить</a>]\r\n"
             "\t\t</div>\r\n"
             "\t\t<div>" + toHtml(q->text, "<br>") + "</div>\r\n"
             "\t</div>\r\n";
    }
    s += "\t</div>\r\n";
    s += kPageFoot;
    return s;
}

std::string quotePage(const Quote& quote) {
    const std::string n = std::to_string(quote.number);
    std::string s = pageHead("Цитата #" + n);
    s += "<h1>Цитата #" + n + "</h1>\r\n";
    s += "<div class=\"q\">" + toHtml(quote.text, "<br>") + "</div>\r\n";
    s += "<p><a href=\"/\">На главную</a></p>\r\n";
    s += kPageFoot;
    return s;
}

std::string notFoundPage() {
    return pageHead("404") + "<h1>404: такой страницы нет</h1>\r\n" + std::string(kPageFoot);
}

std::string serverErrorPage() {
    return pageHead("500") + "<h1>500 Internal Server Error</h1>\r\n<p>Сервер устал. Попробуйте позже.</p>\r\n" +
           std::string(kPageFoot);
}

std::string pageWithoutMarkers() {
    return pageHead("Технические работы") + "<p>Сайт закрыт на технические работы. Цитаты скоро вернутся.</p>\r\n" +
           std::string(kPageFoot);
}

// Whole filler lines go in while they fit, then spaces make up the rest. A filler line is 99
// bytes, so growing 100 bytes to 350 adds two lines, reaching 298, and then 52 spaces.
void padTo(std::string& body, std::size_t size) {
    const std::string line = fillerLine();
    while (body.size() + line.size() <= size) body += line;
    if (body.size() < size) body.append(size - body.size(), ' ');
}

std::string fillerLine() {
    return "<!-- " + std::string(88, '.') + " -->\r\n";
}

// The distribution works on int because char is not a type the standard allows for it; each result
// is then narrowed to a byte.
std::string randomBytes(std::size_t size, unsigned seed) {
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> byte(0, 255);
    std::string bytes(size, '\0');
    for (char& c : bytes) c = static_cast<char>(byte(random));
    return bytes;
}

}  // namespace citrelle::quotesite
