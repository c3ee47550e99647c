// Wiring for the shapes that recur when a container joins its elements: a hub
// fanning an event out to targets in order, a dispatcher choosing one target
// by index, a constant, a fixed text or a value read sent on an event, an
// event let through when a value is zero, a chain of replacements. With them
// a container's wiring reads one link per line, in firing order.
//
//   link(bar.outputs[Bar::Out::next], wire.fanOut({
//       wire.sendInt(1, {bar, Bar::In::shown}),
//       wire.sendText("Загрузка...", textHub),
//       {view, THIMemo::In::raise},
//   }));
#pragma once

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <utility>

#include "core/container.h"
#include "core/kinds/hub.h"
#include "core/kinds/index_to_chanel.h"

namespace citrelle {

// Where a link leads: an element and the number of one of its work inputs or
// data outputs. Written as `view` (port 0) or `{view, THIMemo::In::raise}`;
// `Port::none()` leaves an output unjoined.
class Port {
public:
    Port(Element& element, std::uint16_t number = 0) : element_(&element), number_(number) {}
    static Port none() { return Port(); }

    Element* element() const { return element_; }
    std::uint16_t number() const { return number_; }

private:
    Port() = default;
    Element* element_ = nullptr;
    std::uint16_t number_ = 0;
};

// Joins an output event or a data input to a port; `Port::none()` joins nothing.
void link(Output& from, const Port& to);
void link(DataInput& reader, const Port& source);

// One replacement of a chain: every occurrence of `find` becomes `replaceWith`.
struct Replacement {
    const char* find;
    const char* replaceWith;
};

// Makes elements owned by a container and joins them in the recurring shapes.
class Wiring {
public:
    explicit Wiring(Container& owner) : owner_(owner) {}

    template <class Kind, class... Args>
    Kind& make(Args&&... args) {
        return owner_.make<Kind>(std::forward<Args>(args)...);
    }

    // A hub whose outputs fire the targets in the order listed.
    THIHub& fanOut(std::initializer_list<Port> targets);
    // The same, for a list of targets put together while wiring.
    THIHub& fanOut(std::span<const Port> targets);
    // A dispatcher whose output k, chosen by the incoming index, fires target k.
    THIIndexToChanel& dispatch(std::initializer_list<Port> targets);

    // Each returns the port to fire; the incoming item is dropped.
    // Sends the integer `value` to `to`.
    Port sendInt(std::int32_t value, const Port& to);
    // Sends the fixed text `text` to `to`.
    Port sendText(std::string text, const Port& to);
    // Sends the value read from `source` to `to`.
    Port sendValueOf(const Port& source, const Port& to);

    // Passes the incoming item on to `then` when the value read from `source`
    // (with none, the item itself) is the integer 0.
    Port whenZero(const Port& source, const Port& then);
    Port whenZero(const Port& then) { return whenZero(Port::none(), then); }

    // Joins `from` through one replace element per replacement, in order, and
    // returns the chain's last output.
    Output& replaceChain(Output& from, std::span<const Replacement> replacements);

private:
    Container& owner_;
};

}  // namespace citrelle
