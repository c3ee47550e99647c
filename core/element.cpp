#include "core/element.h"

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <type_traits>
#include <typeinfo>

namespace citrelle {

// Cold: the firing loop then calls every kind alike, without first testing for this one.
[[gnu::cold]] void Element::work(std::uint16_t port, TData&) {
    logFault(portPlace("work input", *this, port), "fired, but this kind has no such work input");
}

[[gnu::cold]] void Element::get(std::uint16_t port, TData& out) {
    logFault(portPlace("data output", *this, port), "read, but this kind has no such data output");
    out = TData::breakItem();
}

const Output* Element::step(std::uint16_t port, TData& d) {
    Engine& e = engine();
    e.forwardTo = nullptr;
    work(port, d);
    return e.forwardTo;
}

namespace {

// The type name as the Itanium C++ ABI writes it, readable for the plain names
// the element kinds have: "N8citrelle9THIMemoryE" gives "citrelle::THIMemory".
// Any other (a template, a class local to a function) stays as written. The C++
// runtime's whole demangler would add some 40 KB to the program for the fault log.
std::string readableTypeName(std::string_view mangled) {
    const bool nested = mangled.size() > 2 && mangled.front() == 'N' && mangled.back() == 'E';
    std::string_view rest = nested ? mangled.substr(1, mangled.size() - 2) : mangled;
    std::string name;
    int parts = 0;
    while (!rest.empty()) {
        std::size_t digits = 0, length = 0;
        for (; digits < rest.size() && rest[digits] >= '0' && rest[digits] <= '9'; ++digits)
            length = length * 10 + static_cast<std::size_t>(rest[digits] - '0');
        if (digits == 0 || digits > 4 || length == 0 || length > rest.size() - digits) return std::string(mangled);
        const std::string_view part = rest.substr(digits, length);
        if (parts++ > 0) name += "::";
        if (part.starts_with("_GLOBAL__N")) name += "(anonymous namespace)";
        else name += part;
        rest.remove_prefix(digits + length);
    }
    if (parts == 0 || (!nested && parts > 1)) return std::string(mangled);
    return name;
}

}  // namespace

std::string kindName(const Element& e) {
    std::string name = typeid(e).name();
#if defined(__GNUC__)
    name = readableTypeName(name);
#endif
    for (std::string_view prefix : {"class ", "struct ", "citrelle::"}) {
        if (name.starts_with(prefix)) name.erase(0, prefix.size());
    }
    return name;
}

std::string portPlace(std::string_view portKind, const Element& e, std::uint16_t port) {
    return std::string(portKind) + " " + std::to_string(port) + " of " + kindName(e);
}

constinit Engine Engine::instance_;

DiagnosticLog& Engine::log() {
    // Any thread may write to it, from the first fault on.
    static DiagnosticLog log;
    return log;
}

void Engine::switchOff() {
    const bool wasOn = on_;
    on_ = false;
    if (wasOn && attachment_) attachment_->engineStopped();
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
    switchOff();
    started_ = false;
    overflowed_ = false;
    cutPlaces_.clear();
    startList_.clear();
    attachment_.reset();
    depth = 0;
    forwardItem = nullptr;
    forwardTo = nullptr;
}

void Engine::reportOverflow(const Target& at, std::string_view portKind) {
    overflowed_ = true;
    const std::pair<const Element*, std::uint16_t> place{at.element, at.port};
    if (cutPlaces_.size() >= kMaxCutPlaces || std::ranges::find(cutPlaces_, place) != cutPlaces_.end()) return;
    cutPlaces_.push_back(place);
    log().record(portPlace(portKind, *at.element, at.port),
                "loop cut: a chain of links ran deeper than " + std::to_string(kMaxDepth) +
                    " elements and was cut here; the scheme loops back on itself");
}

namespace {

// Counts the depth of nested firings and reads; refuses to go past the limit.
class DepthGuard {
public:
    DepthGuard(Engine& e, const Target& source) : engine_(e), ok_(++e.depth <= Engine::kMaxDepth) {
        if (!ok_) engine_.reportOverflow(source, "data output");
    }
    ~DepthGuard() { --engine_.depth; }
    bool ok() const { return ok_; }

private:
    Engine& engine_;
    bool ok_;
};

// Puts back the depth and the item of an outer firing when a firing loop
// ends. It leaves no output handed over: a work input that fires has not
// handed its own item over yet, as that is its last action.
class LoopScope {
public:
    explicit LoopScope(Engine& e) : engine_(e), depth_(e.depth), item_(e.forwardItem) {}
    ~LoopScope() {
        engine_.depth = depth_;
        engine_.forwardItem = item_;
        engine_.forwardTo = nullptr;
    }

private:
    Engine& engine_;
    int depth_;
    TData* item_;
};

}  // namespace

// Fires `out`, then every output the reached work inputs pass the item on
// to (each step says which), one after another. Each hop counts one level of
// depth, as a nested call would. Every chain of the program runs through this
// loop: it starts a cache line, so its speed does not change with where the
// linker happens to put it (that alone moved a hop by a tenth).
[[gnu::aligned(64)]] void fire(const Output& out, TData& d) {
    Engine& e = engine();
    if (!out.target.element || !e.on()) return;
    LoopScope scope(e);
    // A firing nested in a work input puts the hand-over back when it ends.
    e.forwardItem = &d;
    // Nested firings and reads put the depth back as they found it, so the
    // loop keeps its own count.
    int depth = e.depth;
    const Output* slot = &out;
    do {
        if (++depth > Engine::kMaxDepth) {
            e.reportOverflow(slot->target, "work input");
            return;
        }
        e.depth = depth;
        slot = slot->target.element->step(slot->target.port, d);
    } while (slot && slot->joined() && e.on());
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
    fireText(out, SharedText(std::move(value)));
}

void fireText(const Output& out, SharedText value) {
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
    DepthGuard guard(e, in.source);
    if (!guard.ok()) return;
    out.next.reset();
    in.source.element->get(in.source.port, out);
}

namespace {

// Step 1 of the reading rule: the joined data input's answer, unless it is
// Break. Most parameters are not joined: they then cost no item.
[[gnu::noinline]] std::optional<TData> readJoinedSource(const DataInput& in) {
    std::optional<TData> value(std::in_place);
    read(in, *value);
    if (value->isBreak()) return std::nullopt;
    return value;
}
// Inline, so an unjoined parameter costs one test.
inline std::optional<TData> readJoined(const DataInput& in) {
    if (!in.joined()) return std::nullopt;
    return readJoinedSource(in);
}

// The value's text, taken over from a text value that is not needed any more:
// a whole page read through a data input is then not copied once more (as a
// SharedText it still shares the bytes of the memory it came from).
template <class Text>
Text takeText(TData& d) {
    if (d.type != DataType::String) return Text(toText(d));
    if constexpr (std::is_same_v<Text, std::string>) {
        return d.text.take();
    } else {
        return std::move(d.text);
    }
}

template <class Text>
Text readTextAs(TData& d, const DataInput& in, const std::string& property) {
    if (auto v = readJoined(in)) return takeText<Text>(*v);
    if (!property.empty() || d.isNull()) return Text(property);
    Text s = takeText<Text>(d);
    d.consumeFront();
    return s;
}

}  // namespace

std::string readText(TData& d, const DataInput& in, const std::string& property) {
    return readTextAs<std::string>(d, in, property);
}

SharedText readSharedText(TData& d, const DataInput& in, const std::string& property) {
    return readTextAs<SharedText>(d, in, property);
}

std::int32_t readInteger(TData& d, const DataInput& in, std::int32_t property) {
    if (auto v = readJoined(in)) return toInteger(*v);
    if (property != 0 || d.isNull()) return property;
    std::int32_t i = toInteger(d);
    d.consumeFront();
    return i;
}

double readReal(TData& d, const DataInput& in, double property) {
    if (auto v = readJoined(in)) return toReal(*v);
    if (property != 0.0 || d.isNull()) return property;
    double r = toReal(d);
    d.consumeFront();
    return r;
}

namespace {

// The front value moves out; `d` keeps the rest, or becomes NULL.
TData takeFront(TData& d) {
    TData front(std::move(d));
    if (front.next) {
        d = std::move(*front.next);
        front.next.reset();
    } else {
        d.clear();
    }
    return front;
}

// A joined input's answer, else the property when there is one and it is set,
// else the front of the incoming item.
TData readAnyOr(TData& d, const DataInput& in, const TData* property) {
    if (auto v = readJoined(in)) {
        v->next.reset();
        return std::move(*v);
    }
    if (property && !property->isNull()) return property->front();
    return takeFront(d);
}

}  // namespace

TData readAny(TData& d, const DataInput& in) {
    return readAnyOr(d, in, nullptr);
}

TData readAny(TData& d, const DataInput& in, const TData& property) {
    return readAnyOr(d, in, &property);
}

ByteStream* readStream(TData& d, const DataInput& in) {
    if (auto v = readJoined(in)) return v->type == DataType::Stream ? v->stream : nullptr;
    if (d.type != DataType::Stream) return nullptr;
    ByteStream* s = d.stream;
    d.consumeFront();
    return s;
}

}  // namespace citrelle
