// Reports every piece of a text that lies between a start and an end marker.
#pragma once

#include <string>

#include "core/element.h"

namespace citrelle {

class THIBlockFind : public Element {
public:

    // Markers match byte for byte; an empty marker matches nothing.
    std::string StartMarker;
    std::string EndMarker;
    // Report (and cut) the markers together with the block.
    bool IncludeMarkers = false;
    // Remove each reported block from the working text, putting Replacement there.
    bool Cut = false;
    std::string Replacement;

    DataInput text;
    Output found;     // one block, as text
    Output finished;  // the working text, after the last block

    // Input 0, search: reads `text` and reports its blocks left to right.
    void work(std::uint16_t port, TData& d) override;
};

}  // namespace citrelle
