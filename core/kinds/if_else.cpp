/*
 * Picks one of two outputs by comparing two values. step reads both operands and hands them to
 * compareItems, which converts the second to the kind of the first. Numbers and text orderings are
 * reduced to -1, 0 or 1, and holds turns that sign into the answer for the relation.
 */
#include "core/kinds/if_else.h"

#include <algorithm>
#include <string_view>

namespace citrelle {

namespace {

using Relation = THIIf_else::Relation;

// -1, 0 or 1 as the three-way comparison of the two values.
template <class T>
int order(const T& a, const T& b) {
    return a < b ? -1 : b < a ? 1 : 0;
}

char foldAscii(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// Byte order of the unsigned bytes after folding a-z; a prefix is smaller.
int orderFolded(std::string_view a, std::string_view b) {
    std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        auto x = static_cast<unsigned char>(foldAscii(a[i]));
        auto y = static_cast<unsigned char>(foldAscii(b[i]));
        if (x != y) return x < y ? -1 : 1;
    }
    // With the shared bytes equal the lengths decide: "ab" against "ABC" ties over two bytes, then
    // 2 < 3 gives -1.
    return order(a.size(), b.size());
}

bool holds(int cmp, Relation relation) {
    switch (relation) {
    case Relation::Equal: return cmp == 0;
    case Relation::Less: return cmp < 0;
    case Relation::Greater: return cmp > 0;
    case Relation::LessOrEqual: return cmp <= 0;
    case Relation::GreaterOrEqual: return cmp >= 0;
    case Relation::NotEqual: return cmp != 0;
    }
    return false;
}

}  // namespace

bool compareItems(const TData& a, const TData& b, Relation relation) {
    switch (a.type) {
    case DataType::Null: return b.isNull();
    case DataType::Integer: return holds(order(a.integer, toInteger(b)), relation);
    case DataType::Real: return holds(order(a.real, toReal(b)), relation);
    case DataType::String: {
        std::string text = toText(b);
        if (relation == Relation::Equal) return a.text == text;
        if (relation == Relation::NotEqual) return a.text != text;
        // Only the orderings fold case, so for "a" and "A" LessOrEqual holds while Equal does not.
        return holds(orderFolded(a.text, text), relation);
    }
    default: return false;
    }
}

const Output* THIIf_else::step(std::uint16_t, TData& d) {
    // Unjoined operands take their values out of d, so the copy is made before the reads and put
    // back after them.
    TData arrived = d;
    TData a = readAny(d, first, First);
    TData b = readAny(d, second, Second);
    d = std::move(arrived);
    return compareItems(a, b, Type) ? &yes : &no;
}

}  // namespace citrelle
