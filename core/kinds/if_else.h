#pragma once

#include "core/element.h"

namespace citrelle {

// Compares `first` with `second` and fires `yes` or `no` with the incoming
// item as it arrived.
//
// The kind of the first value decides the comparison: NULL holds exactly when
// the second is NULL too (whatever the relation); an integer or a real
// compares numerically; a text compares byte for byte, case-sensitively for
// equality and with the ASCII letters folded to upper case for the orderings;
// any other kind never holds.
class THIIf_else : public ForwardingElement {
public:
    enum class Relation : int { Equal = 0, Less = 1, Greater = 2, LessOrEqual = 3, GreaterOrEqual = 4, NotEqual = 5 };

    Relation Type = Relation::Equal;
    TData First;
    TData Second;

    DataInput first;
    DataInput second;
    Output yes;
    Output no;

    const Output* step(std::uint16_t port, TData& d) override;
};

// The comparison alone, for `THIIf_else` and its tests.
bool compareItems(const TData& a, const TData& b, THIIf_else::Relation relation);

}  // namespace citrelle
