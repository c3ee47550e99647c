#include "core/element.h"

#include <cstdio>

namespace citrelle {

void Element::work(std::uint16_t, TData&) {}

void Element::get(std::uint16_t, TData& out) {
    out = TData::breakItem();
}

Engine& engine() {
    static Engine instance;
    return instance;
}

void Engine::registerStart(std::function<void()> handler) {
    if (started_) {
        handler();
        return;
    }
    startList_.push_back(std::move(handler));
}

void Engine::start() {
    on_ = true;
    started_ = true;
    auto list = std::move(startList_);
    startList_.clear();
    for (auto& handler : list) handler();
}

void Engine::reset() {
    *this = Engine();
}

void Engine::reportOverflow() {
    if (overflowed_) return;
    overflowed_ = true;
    fault_ = "A chain of links ran deeper than " + std::to_string(kMaxDepth) +
             " elements and was cut there: the scheme loops back on itself.";
    std::fputs(fault_.c_str(), stderr);
    std::fputc('\n', stderr);
}

namespace {

// Counts the depth of nested firings and reads; refuses to go past the limit.
class DepthGuard {
public:
    explicit DepthGuard(Engine& e) : engine_(e), ok_(++e.depth <= Engine::kMaxDepth) {
        if (!ok_) engine_.reportOverflow();
    }
    ~DepthGuard() { --engine_.depth; }
    bool ok() const { return ok_; }

private:
    Engine& engine_;
    bool ok_;
};

// Puts back the depth and hand-over of an outer firing when a firing loop ends.
class LoopScope {
public:
    explicit LoopScope(Engine& e)
        : engine_(e), depth_(e.depth), item_(e.forwardItem), to_(e.forwardTo) {}
    ~LoopScope() {
        engine_.depth = depth_;
        engine_.forwardItem = item_;
        engine_.forwardTo = to_;
    }

private:
    Engine& engine_;
    int depth_;
    TData* item_;
    const Output* to_;
};

}  // namespace

// Fires `out`, then every output the reached work inputs forward to, one after
// another. Each hop counts one level of depth, as a nested call would.
void fire(const Output& out, TData& d) {
    Engine& e = engine();
    if (!out.target.element || !e.on()) return;
    LoopScope scope(e);
    const Output* slot = &out;
    do {
        if (++e.depth > Engine::kMaxDepth) {
            e.reportOverflow();
            return;
        }
        e.forwardItem = &d;
        e.forwardTo = nullptr;
        slot->target.element->work(slot->target.port, d);
        slot = e.forwardTo;
    } while (slot && slot->target.element && e.on());
}

void forward(const Output& out, TData& d) {
    if (!out.target.element) return;
    Engine& e = engine();
    if (e.forwardItem == &d && !e.forwardTo) {
        e.forwardTo = &out;
        return;
    }
    fire(out, d);
}

void fireNull(const Output& out) {
    TData d;
    fire(out, d);
}

void fireInt(const Output& out, std::int32_t value) {
    if (!out.joined()) return;
    TData d = TData::of(value);
    fire(out, d);
}

void fireText(const Output& out, std::string value) {
    if (!out.joined()) return;
    TData d = TData::of(std::move(value));
    fire(out, d);
}

void read(const DataInput& in, TData& out) {
    if (!in.source.element) {
        out = TData::breakItem();
        return;
    }
    Engine& e = engine();
    if (!e.on()) return;
    DepthGuard guard(e);
    if (!guard.ok()) return;
    out.next.reset();
    in.source.element->get(in.source.port, out);
}

namespace {

// Step 1 of the reading rule: the joined data input's answer, unless it is Break.
bool readJoined(const DataInput& in, TData& value) {
    if (!in.joined()) return false;
    read(in, value);
    return !value.isBreak();
}

}  // namespace

std::string readText(TData& d, const DataInput& in, const std::string& property) {
    TData v;
    if (readJoined(in, v)) return toText(v);
    if (!property.empty() || d.isNull()) return property;
    std::string s = toText(d);
    d.consumeFront();
    return s;
}

std::int32_t readInteger(TData& d, const DataInput& in, std::int32_t property) {
    TData v;
    if (readJoined(in, v)) return toInteger(v);
    if (property != 0 || d.isNull()) return property;
    std::int32_t i = toInteger(d);
    d.consumeFront();
    return i;
}

double readReal(TData& d, const DataInput& in, double property) {
    TData v;
    if (readJoined(in, v)) return toReal(v);
    if (property != 0.0 || d.isNull()) return property;
    double r = toReal(d);
    d.consumeFront();
    return r;
}

TData readAny(TData& d, const DataInput& in, const TData& property) {
    if (in.joined()) {
        TData v;
        if (readJoined(in, v)) {
            v.next.reset();
            return v;
        }
    }
    if (!property.isNull()) return property.front();
    // The front value moves out; `d` keeps the rest, or becomes NULL.
    TData front(std::move(d));
    if (front.next) {
        d = std::move(*front.next);
        front.next.reset();
    } else {
        d.clear();
    }
    return front;
}

ByteStream* readStream(TData& d, const DataInput& in) {
    TData v;
    if (readJoined(in, v)) return v.type == DataType::Stream ? v.stream : nullptr;
    if (d.type != DataType::Stream) return nullptr;
    ByteStream* s = d.stream;
    d.consumeFront();
    return s;
}

}  // namespace citrelle
