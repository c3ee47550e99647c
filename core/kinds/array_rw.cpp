/*
 * Looks up one array element and sends it on in place of the incoming item.
 */
#include "core/kinds/array_rw.h"

namespace citrelle {

void THIArrayRW::work(std::uint16_t port, TData& d) {
    if (port != 0) return;
    TData source;
    read(array, source);
    if (source.type != DataType::Array || !source.array) return;
    const TData i = readAny(d, index, Index);
    TData element;
    if (!source.array->item(i, element)) return;
    // Refilling `d` itself lets forward() hand it to the firing loop instead of nesting a new
    // firing.
    d = std::move(element);
    forward(item, d);
}

}  // namespace citrelle
