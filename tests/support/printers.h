// How GoogleTest shows the program's own value types in a failure: as their
// text. The program itself carries no stream output.
#pragma once

#include <ostream>

#include "core/shared_text.h"

namespace citrelle {

void PrintTo(const SharedText& text, std::ostream* out);

}  // namespace citrelle
