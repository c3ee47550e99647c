/*
 * Walks an array by index, firing each element in an item of its own, then reuses the emptied
 * incoming item to signal the end.
 */
#include "core/kinds/array_enum.h"

namespace citrelle {

void THIArrayEnum::work(std::uint16_t port, TData& d) {
    if (port != 0) return;
    TData source;
    read(array, source);
    if (source.type != DataType::Array || !source.array) return;
    const ArraySource& elements = *source.array;
    const std::int32_t step = Backward ? -1 : 1;
    // The walk ends at the first index item() refuses: backward over 3 elements it asks for 2, 1,
    // 0, then -1.
    for (std::int32_t i = Backward ? elements.count() - 1 : 0;; i += step) {
        TData element;
        if (!elements.item(TData::of(i), element)) break;
        fire(item, element);
    }
    d.clear();
    forward(end, d);
}

}  // namespace citrelle
