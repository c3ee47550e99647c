// Replaces every occurrence of a text.
#pragma once

#include <string>

#include "core/element.h"

namespace citrelle {

class THIReplace : public Element {
public:

    std::string Find;
    std::string ReplaceWith;  // empty: the occurrences are removed

    DataInput text;  // unjoined: the front value of the incoming item
    Output result;

    // Input 0, replace: fires `result` with the text, every occurrence replaced.
    void work(std::uint16_t port, TData& d) override;
};

}  // namespace citrelle
