// Elements, link slots, firing and reading.
//
// An element kind is a small class whose ports are members made in its
// constructor: `Output` slots for its events, `DataInput` slots for the values
// it pulls. Work inputs and data outputs are numbered and reached through the
// two virtual operations `work` and `get`; a link stores the target element and
// the 16-bit port number handed to it on every call.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/data.h"

namespace citrelle {

class Element;

// Where a link leads: an element and the number of its work input or data output.
struct Target {
    Element* element = nullptr;
    std::uint16_t port = 0;
};

// An output event: joined to at most one work input.
struct Output {
    Target target;
    bool joined() const { return target.element != nullptr; }
};

// A data input: joined to at most one data output.
struct DataInput {
    Target source;
    bool joined() const { return source.element != nullptr; }
};

class Element {
public:
    Element() = default;
    Element(const Element&) = delete;
    Element& operator=(const Element&) = delete;
    virtual ~Element() = default;

    // Work input `port` takes the item by reference; it may consume or rewrite it.
    virtual void work(std::uint16_t port, TData& d);
    // Data output `port` fills `out`; the default answers Break (nothing there).
    virtual void get(std::uint16_t port, TData& out);
};

// Joins an output event to a work input, and a data input to a data output.
inline void link(Output& from, Element& to, std::uint16_t inputPort = 0) {
    from.target = {&to, inputPort};
}
inline void link(DataInput& reader, Element& source, std::uint16_t dataOutputPort = 0) {
    reader.source = {&source, dataOutputPort};
}

// The engine: its on/off switch, the start list and the depth guard.
// It is the one piece of global mutable state of the program; only the GUI
// thread touches it.
class Engine {
public:
    static constexpr int kMaxDepth = 1000;

    bool on() const { return on_; }
    void switchOn() { on_ = true; }
    void switchOff() { on_ = false; }

    // Start handlers run in registration order when the engine starts;
    // one registered after the start runs at once.
    void registerStart(std::function<void()> handler);
    void start();

    // Set when a chain ran deeper than kMaxDepth; the chain was cut there.
    bool overflowed() const { return overflowed_; }
    const std::string& fault() const { return fault_; }

    // Puts the engine back as it was before construction (tests, and a fresh root).
    void reset();

    int depth = 0;
    // The firing loop's hand-over (see forward()): the item handed to the work
    // input now running, and the output that work input asked to be fired next.
    TData* forwardItem = nullptr;
    const Output* forwardTo = nullptr;

    void reportOverflow();

private:
    bool on_ = false;
    bool started_ = false;
    bool overflowed_ = false;
    std::string fault_;
    std::vector<std::function<void()>> startList_;
};

Engine& engine();

// Runs the work input joined to `out` with `d`; its whole chain has run when this returns.
void fire(const Output& out, TData& d);
// Ends a work input by passing `d` on through `out`; it must be the work
// input's last action. Given the item the work input received, it leaves
// the firing to the loop in fire() that called the element, so a long chain
// runs without deepening the stack; otherwise it fires at once. Either way
// `out`'s whole chain has run when the firing that reached the element returns.
void forward(const Output& out, TData& d);
// Fires a fresh one-value item.
void fireNull(const Output& out);
void fireInt(const Output& out, std::int32_t value);
void fireText(const Output& out, std::string value);

// Asks the joined data output for its value. Unjoined: Break. Engine off: the
// item is left as it was (a fresh item stays NULL).
void read(const DataInput& in, TData& out);

// The reading rule for one parameter of an element: a joined data input wins,
// then a set property, then the front value of the incoming item (consumed).
std::string readText(TData& d, const DataInput& in, const std::string& property = {});
std::int32_t readInteger(TData& d, const DataInput& in, std::int32_t property = 0);
double readReal(TData& d, const DataInput& in, double property = 0.0);
TData readAny(TData& d, const DataInput& in, const TData& property = {});
ByteStream* readStream(TData& d, const DataInput& in);

}  // namespace citrelle
