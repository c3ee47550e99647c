/*
 * Builds small groups of linked elements inside a container. The send and test helpers link their
 * element's output to the target first and then return the element as a port, so a caller can nest
 * them and wiring is put together from the last target back to the first event. An unjoined port
 * passes through the two link functions without effect.
 */
#include "core/wiring.h"

#include <span>

#include "core/kinds/do_data.h"
#include "core/kinds/format_str.h"
#include "core/kinds/if_else.h"
#include "core/kinds/replace.h"

namespace citrelle {

namespace {

// Needs at least as many outputs as targets; callers make the element with targets.size() outputs.
// Port::none() still uses up its output, so target k stays on output k.
void joinInOrder(std::span<Output> outputs, std::span<const Port> targets) {
    auto out = outputs.begin();
    for (const Port& target : targets) link(*out++, target);
}

}  // namespace

void link(Output& from, const Port& to) {
    if (to.element()) link(from, *to.element(), to.number());
}

void link(DataInput& reader, const Port& source) {
    if (source.element()) link(reader, *source.element(), source.number());
}

THIHub& Wiring::fanOut(std::initializer_list<Port> targets) {
    return fanOut(std::span<const Port>(targets.begin(), targets.size()));
}

THIHub& Wiring::fanOut(std::span<const Port> targets) {
    auto& hub = make<THIHub>(static_cast<int>(targets.size()));
    joinInOrder(hub.outputs, targets);
    return hub;
}

THIIndexToChanel& Wiring::dispatch(std::initializer_list<Port> targets) {
    auto& dispatcher = make<THIIndexToChanel>(static_cast<int>(targets.size()));
    joinInOrder(dispatcher.outputs, std::span<const Port>(targets.begin(), targets.size()));
    return dispatcher;
}

Port Wiring::sendInt(std::int32_t value, const Port& to) {
    auto& send = make<THIDoData>();
    send.Value = TData::of(value);
    link(send.out, to);
    return send;
}

Port Wiring::sendText(std::string text, const Port& to) {
    // A mask without tags is a fixed text.
    auto& send = make<THIFormatStr>(0);
    send.Mask = std::move(text);
    link(send.result, to);
    return send;
}

Port Wiring::sendValueOf(const Port& source, const Port& to) {
    auto& send = make<THIDoData>();
    link(send.value, source);
    link(send.out, to);
    return send;
}

Port Wiring::whenZero(const Port& source, const Port& then) {
    auto& test = make<THIIf_else>();
    // With Port::none() as source the next link does nothing, and the test falls to the incoming
    // item.
    test.Second = TData::of(0);
    link(test.first, source);
    link(test.yes, then);
    return test;
}

Output& Wiring::replaceChain(Output& from, std::span<const Replacement> replacements) {
    // The tail moves to each new element's result, so the second replacement works on text the
    // first has already changed. With no replacements `from` itself is returned.
    Output* tail = &from;
    for (const Replacement& r : replacements) {
        auto& replace = make<THIReplace>();
        replace.Find = r.find;
        replace.ReplaceWith = r.replaceWith;
        link(*tail, replace);
        tail = &replace.result;
    }
    return *tail;
}

}  // namespace citrelle
