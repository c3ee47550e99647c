// The quote sources as the root's source memory holds them and the links carry
// them: the toolbar's approved tab sends one, next and previous are dispatched
// by it, and a page loader shows its page only while its own is on display.
#pragma once

#include <cstdint>

#include "core/wiring.h"

namespace citrelle {

struct Source {
    enum : std::int32_t { abyss = 0, random = 1, approved = 2, count = 3 };
};

// What a dispatch by source fires for each source; an unset one does nothing.
struct SourceTargets {
    Port abyss = Port::none();
    Port random = Port::none();
    Port approved = Port::none();
};

// A dispatcher that fires, for the source its incoming item names, that source's target.
inline THIIndexToChanel& dispatchBySource(Wiring& wire, const SourceTargets& to) {
    static_assert(Source::abyss == 0 && Source::random == 1 && Source::approved == 2, "the dispatch order");
    return wire.dispatch({to.abyss, to.random, to.approved});
}

}  // namespace citrelle
