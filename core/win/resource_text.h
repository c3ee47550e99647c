// Texts kept among the program's resources.
#pragma once

#include <string>
#include <string_view>

namespace citrelle {

// The text resource `name` of type 100 in the running executable, up to its
// terminating NUL if it has one; empty when there is no such resource.
std::string resourceText(std::string_view name);

}  // namespace citrelle
