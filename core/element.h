// Elements, link slots, firing and reading.
//
// An element kind is a small class whose ports are members made in its
// constructor: `Output` slots for its events, `DataInput` slots for the values
// it pulls. Work inputs and data outputs are numbered and reached through the
// virtual operations `work` and `get` (the firing loop reaches a work input
// through `step`, which also says where the item goes next); a link stores
// the target element and the 16-bit port number handed to it on every call.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/data.h"
#include "core/diagnostic_log.h"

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

    // Work input `port` takes the item by reference; it may consume or rewrite
    // it. The default logs a port the kind does not have.
    virtual void work(std::uint16_t port, TData& d);
    // One hop of the firing loop: runs work input `port` and returns the
    // output `d` goes on through next, or null when the chain ends here. The
    // default runs work() and returns what it handed over with forward(). A
    // kind on the busiest chains returns the output itself: the loop then has
    // its next link at once, not after a round trip through memory.
    virtual const Output* step(std::uint16_t port, TData& d);
    // Data output `port` fills `out`; the default logs a port the kind does not
    // have and answers Break (nothing there).
    virtual void get(std::uint16_t port, TData& out);
};

// The element's kind as the log names it ("THIHub").
std::string kindName(const Element& e);
// "work input 3 of THIMemo", "data output 0 of THIHub": a place for the log.
std::string portPlace(std::string_view portKind, const Element& e, std::uint16_t port);

// Joins an output event to a work input, and a data input to a data output.
inline void link(Output& from, Element& to, std::uint16_t inputPort = 0) {
    from.target = {&to, inputPort};
}
inline void link(DataInput& reader, Element& source, std::uint16_t dataOutputPort = 0) {
    reader.source = {&source, dataOutputPort};
}

// What the platform part keeps for the running scheme on the GUI thread (the
// message window of worker reports and timers). The engine holds it, so it is
// reachable without a global of its own and lives as long as the scheme may
// use it.
class EngineAttachment {
public:
    virtual ~EngineAttachment() = default;
    // The engine was switched off after running: nothing reaches the scheme any more.
    virtual void engineStopped() = 0;
};

// The engine: its on/off switch, the start list, the depth guard and the fault
// log. It is the one piece of global mutable state of the program; only the
// GUI thread touches it, except the log, which any thread may write to.
class Engine {
public:
    static constexpr int kMaxDepth = 1000;

    bool on() const { return on_; }
    void switchOn() { on_ = true; }
    // Tells the attachment when a running engine stops.
    void switchOff();

    // Start handlers run in registration order when the engine starts;
    // one registered after the start runs at once.
    void registerStart(std::function<void()> handler);
    void start();

    // Set when a chain ran deeper than kMaxDepth; the chain was cut there and
    // the log says where.
    bool overflowed() const { return overflowed_; }

    // The program's fault log; it outlives reset().
    DiagnosticLog& log();

    const std::shared_ptr<EngineAttachment>& attachment() const { return attachment_; }
    void attach(std::shared_ptr<EngineAttachment> attachment) { attachment_ = std::move(attachment); }

    // Puts the engine back as it was before construction (tests, and a fresh
    // root): switched off, its start list, depth and attachment dropped.
    void reset();

    int depth = 0;
    // The firing loop's hand-over (see forward()): the item handed to the work
    // input now running, and the output that work input asked to be fired next.
    TData* forwardItem = nullptr;
    const Output* forwardTo = nullptr;

    // A chain was cut at `at` (`portKind` names the kind of port there).
    void reportOverflow(const Target& at, std::string_view portKind);

private:
    // A loop is logged once for each place it is cut at, up to this many places.
    static constexpr std::size_t kMaxCutPlaces = 64;

    bool on_ = false;
    bool started_ = false;
    bool overflowed_ = false;
    std::vector<std::pair<const Element*, std::uint16_t>> cutPlaces_;
    std::vector<std::function<void()>> startList_;
    std::shared_ptr<EngineAttachment> attachment_;

    // Made before any other object of the program (the log, which is not
    // constant-initialised, lives elsewhere), so the firing path reaches it
    // without asking whether it has been made yet.
    static Engine instance_;
    friend Engine& engine();
};

// Inline, so the firing path reaches it without a call.
inline Engine& engine() {
    return Engine::instance_;
}

// Records a fault in the engine's log (any thread).
inline void logFault(std::string_view place, std::string_view what) {
    engine().log().record(place, what);
}

// Runs the work input joined to `out` with `d`; its whole chain has run when this returns.
void fire(const Output& out, TData& d);
// Ends a work input by passing `d` on through `out`; it must be the work
// input's last action. Given the item the work input received, it leaves
// the firing to the loop in fire() that called the element, so a long chain
// runs without deepening the stack; otherwise it fires at once. Either way
// `out`'s whole chain has run when the firing that reached the element returns.
// Every element ends this way, so the hand-over is inline.
inline void forward(const Output& out, TData& d) {
    if (!out.target.element) return;
    Engine& e = engine();
    if (e.forwardItem == &d && !e.forwardTo) {
        e.forwardTo = &out;
        return;
    }
    fire(out, d);
}
// A kind whose every work input ends by passing its item on through one
// output, or by stopping. It says which in step(); work(), for a call that
// does not come from the firing loop, follows from it.
class ForwardingElement : public Element {
public:
    void work(std::uint16_t port, TData& d) final {
        if (const Output* next = step(port, d)) forward(*next, d);
    }
    const Output* step(std::uint16_t port, TData& d) override = 0;
};

// Fires a fresh one-value item.
void fireNull(const Output& out);
void fireInt(const Output& out, std::int32_t value);
void fireText(const Output& out, std::string value);
void fireText(const Output& out, SharedText value);

// Asks the joined data output for its value. Unjoined: Break. Engine off: the
// item is left as it was (a fresh item stays NULL).
void read(const DataInput& in, TData& out);

// The reading rule for one parameter of an element: a joined data input wins,
// then a set property, then the front value of the incoming item (consumed).
std::string readText(TData& d, const DataInput& in, const std::string& property = {});
// The same text still sharing the bytes it was read from: for a reader that
// only looks at it, or writes to a part of it rarely.
SharedText readSharedText(TData& d, const DataInput& in, const std::string& property = {});
std::int32_t readInteger(TData& d, const DataInput& in, std::int32_t property = 0);
double readReal(TData& d, const DataInput& in, double property = 0.0);
TData readAny(TData& d, const DataInput& in, const TData& property);
// The same without a property.
TData readAny(TData& d, const DataInput& in);
ByteStream* readStream(TData& d, const DataInput& in);

}  // namespace citrelle
