// Elements that stand in for the rest of a scheme in tests: a constant source
// and a recorder of everything that reaches it, and multi-value item helpers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "core/element.h"

namespace citrelle::test {

// Answers `answer` on every data output and notes which output was read.
class Source : public Element {
public:
    explicit Source(TData answer = {}) : answer(std::move(answer)) {}

    TData answer;
    std::vector<std::uint16_t> reads;

    void get(std::uint16_t port, TData& out) override;
};

// Records every item that reaches its work inputs, with the input's number;
// as a Source it answers its data outputs. After recording, `onWork` may act
// inside the chain (consume or rewrite the item, fire, pump), then the item is
// passed on through `out` when that is joined.
class Recorder : public Source {
public:
    // With a log, each item also adds "name:text" to it, to show the order across recorders.
    explicit Recorder(std::string name = {}, std::vector<std::string>* log = nullptr)
        : name_(std::move(name)), log_(log) {}

    std::vector<std::pair<std::uint16_t, TData>> seen;
    std::function<void(std::uint16_t, TData&)> onWork;
    Output out;

    void work(std::uint16_t port, TData& d) override;

    const TData& last() const { return seen.back().second; }
    // How many items reached input `port`.
    std::size_t count(std::uint16_t port) const;
    // The text of every item seen, in order.
    std::vector<std::string> seenTexts() const;

private:
    std::string name_;
    std::vector<std::string>* log_;
};

// What data output `port` of `element` answers.
TData readOutput(Element& element, std::uint16_t port);

// A multi-value item made of `values`, front first.
TData items(std::initializer_list<TData> values);
// The values of a multi-value item as texts, front first.
std::vector<std::string> texts(const TData& d);

}  // namespace citrelle::test
