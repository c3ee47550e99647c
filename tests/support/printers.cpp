/*
 * Prints a SharedText between quotes, so an empty one still shows.
 */
#include "tests/support/printers.h"

namespace citrelle {

void PrintTo(const SharedText& text, std::ostream* out) {
    *out << '"' << text.str() << '"';
}

}  // namespace citrelle
