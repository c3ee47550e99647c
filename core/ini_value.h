// How an INI value's stored text reads as a number: the part of the INI
// element that does not touch the file.
#pragma once

#include <string_view>

#include "core/data.h"

namespace citrelle {

// What the value is: a 32-bit Integer, or a Real for counts past that range
// (exact to 2^53), read with the same leading-digits rule and written as plain
// decimal text.
enum class IniValueType : int { Integer = 0, Real = 1 };

// The profile functions' reading: leading digits count ("12abc" is 12, a sign
// may come first), none is 0; an Integer saturates at the 32-bit range.
inline TData iniValue(std::string_view stored, IniValueType type) {
    if (type == IniValueType::Real) return TData::ofReal(static_cast<double>(parseLeadingInteger64(stored)));
    return TData::of(parseLeadingInteger(stored));
}

}  // namespace citrelle
