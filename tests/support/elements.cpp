#include "tests/support/elements.h"

namespace citrelle::test {

void Source::get(std::uint16_t port, TData& out) {
    reads.push_back(port);
    out = answer;
}

void Recorder::work(std::uint16_t port, TData& d) {
    seen.emplace_back(port, d);
    if (log_) log_->push_back(name_ + ":" + toText(d));
    if (onWork) onWork(port, d);
    fire(out, d);
}

std::size_t Recorder::count(std::uint16_t port) const {
    std::size_t n = 0;
    for (const auto& [p, d] : seen) n += p == port;
    return n;
}

std::vector<std::string> Recorder::seenTexts() const {
    std::vector<std::string> out;
    for (const auto& [p, d] : seen) out.push_back(toText(d));
    return out;
}

// The first value becomes d itself and later ones are appended, so an empty list returns a default
// TData.
TData items(std::initializer_list<TData> values) {
    TData d;
    bool first = true;
    for (const TData& v : values) {
        if (first) {
            d = v;
            first = false;
        } else {
            d.append(v);
        }
    }
    return d;
}

std::vector<std::string> texts(const TData& d) {
    std::vector<std::string> out;
    // The walk starts at d itself, so even a default item yields one text.
    for (const TData* p = &d; p; p = p->next.get()) out.push_back(toText(*p));
    return out;
}

TData readOutput(Element& element, std::uint16_t port) {
    TData d;
    element.get(port, d);
    return d;
}

}  // namespace citrelle::test
