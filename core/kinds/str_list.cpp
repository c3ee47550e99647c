/*
 * Keeps an editable list of lines that can be loaded, saved, sorted and read as text, count or
 * array. The content lives in lines_, which stays empty until lines() or content() first needs it
 * and splits Strings. Text comes in through splitLines, both from settext and from a file, and
 * goes out through joined. Inputs that change the content fire changed after the change, so a
 * reader reached from there sees the new list.
 */
#include "core/kinds/str_list.h"

#include <algorithm>

#include "core/streams.h"

namespace citrelle {

namespace {

char folded(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

}  // namespace

std::vector<std::string> THIStrList::splitLines(std::string_view text) {
    // Without a zero byte find gives npos, and substr then keeps the whole text.
    text = text.substr(0, text.find('\0'));
    std::vector<std::string> lines;
    std::size_t begin = 0;
    while (begin < text.size()) {
        const std::size_t cr = text.find('\r', begin);
        if (cr == std::string_view::npos) {
            lines.emplace_back(text.substr(begin));
            break;
        }
        lines.emplace_back(text.substr(begin, cr - begin));
        begin = cr + 1;
        // Skipping the LF here makes "a\r\nb\r\n" two lines; begin then equals the size, so the
        // loop ends without an empty third one.
        if (begin < text.size() && text[begin] == '\n') ++begin;
    }
    return lines;
}

std::optional<std::int32_t> THIStrList::indexOf(const TData& d) {
    switch (d.type) {
    case DataType::Integer: return d.integer;
    case DataType::Real: return roundHalfEven(d.real);
    case DataType::String: {
        const std::int32_t i = parseLeadingInteger(d.text);
        if (i == 0 && (d.text.empty() || d.text[0] != '0')) return std::nullopt;
        return i;
    }
    default: return std::nullopt;
    }
}

bool THIStrList::lessFolded(std::string_view a, std::string_view b) {
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        // Compared unsigned, bytes from 0x80 up sort behind the ASCII characters.
        const auto x = static_cast<unsigned char>(folded(a[i]));
        const auto y = static_cast<unsigned char>(folded(b[i]));
        if (x != y) return x < y;
    }
    return a.size() < b.size();
}

std::int32_t THIStrList::Lines::count() const {
    return static_cast<std::int32_t>(list_.lines().size());
}

bool THIStrList::Lines::item(const TData& index, TData& out) const {
    const auto i = indexOf(index);
    // A bad index leaves out untouched and is told only by the return value.
    if (!i || *i < 0 || *i >= count()) return false;
    out = TData::of(list_.lines()[static_cast<std::size_t>(*i)]);
    return true;
}

const std::vector<std::string>& THIStrList::lines() const {
    // Strings is read just this once; setting it after the first use no longer changes the list.
    if (!lines_) lines_ = splitLines(Strings);
    return *lines_;
}

std::vector<std::string>& THIStrList::content() {
    // Called for its effect: it fills lines_, which makes the dereference below valid.
    lines();
    return *lines_;
}

std::string THIStrList::joined() const {
    std::string all;
    for (const auto& l : lines()) {
        all += l;
        // The last line gets a break too, which splitLines does not count as a further line.
        all += "\r\n";
    }
    return all;
}

void THIStrList::loadFrom(const std::string& name) {
    if (name.empty()) return;
    auto f = FileStream::open(name, FileStream::Mode::Read);
    // A file that does not open leaves the list as it was, and changed does not fire.
    if (!f) return;
    std::string bytes(f->size(), '\0');
    // Cuts the buffer to the bytes really read, so a short read adds no zero bytes.
    bytes.resize(f->read(bytes.data(), bytes.size()));
    content() = splitLines(bytes);
    fireNull(changed);
}

void THIStrList::saveTo(const std::string& name) const {
    if (name.empty()) return;
    auto f = FileStream::open(name, FileStream::Mode::Create);
    if (!f) return;
    const std::string all = joined();
    f->write(all.data(), all.size());
}

void THIStrList::work(std::uint16_t port, TData& d) {
    switch (port) {
    case In::add:
        content().push_back(readText(d, line));
        fireNull(changed);
        break;
    case In::clear:
        content().clear();
        fireNull(changed);
        break;
    case In::delete_: {
        auto& lines = content();
        const auto i = indexOf(d);
        // The index comes from the item itself, not from line; one out of range ends here with
        // nothing removed or fired.
        if (!i || *i < 0 || *i >= static_cast<std::int32_t>(lines.size())) return;
        lines.erase(lines.begin() + *i);
        fireNull(changed);
        break;
    }
    case In::settext:
        content() = splitLines(readText(d, line));
        fireNull(changed);
        break;
    case In::load: loadFrom(readText(d, file, FileName)); break;
    case In::save: saveTo(readText(d, file, FileName)); break;
    case In::sort: {
        auto& lines = content();
        // Being stable, the sort keeps lines that differ only in ASCII case in their previous
        // order.
        std::stable_sort(lines.begin(), lines.end(),
                         [](const std::string& a, const std::string& b) { return lessFolded(a, b); });
        break;
    }
    default: break;
    }
}

void THIStrList::get(std::uint16_t port, TData& out) {
    switch (port) {
    case Get::text: out = TData::of(joined()); break;
    case Get::count: out = TData::of(static_cast<std::int32_t>(lines().size())); break;
    // Hands out a pointer to a member that reads the list at each call, so it shows later changes
    // and is valid only while this element lives.
    case Get::array: out = TData::ofArray(&array_); break;
    default: Element::get(port, out); break;
    }
}

}  // namespace citrelle
