// Texts kept in the program's resources as files of a type of their own.
#pragma once

#include <string>

namespace citrelle {

// The program's text resources have this type.
inline constexpr int kTextResourceType = 100;

// The resource `name` of type `type` as Windows-1251 text, up to its first NUL,
// with every bare line feed made a CR LF; empty when there is no such resource.
std::string resourceText(const char* name, int type = kTextResourceType);

}  // namespace citrelle
