/*
 * Decodes the character references of a text and sends the result on in the same item.
 */
#include "core/kinds/char_refs.h"

#include "core/codepage.h"

namespace citrelle {

void THICharRefs::work(std::uint16_t port, TData& d) {
    if (port != 0) return;
    d = TData::of(decodeCharacterReferences(readText(d, text)));
    forward(result, d);
}

}  // namespace citrelle
