// Turns the decimal and hexadecimal character references of a page's text
// ("&#39;", "&#x2014;") into Windows-1251 characters.
#pragma once

#include "core/element.h"

namespace citrelle {

class THICharRefs : public Element {
public:
    DataInput text;  // unjoined: the front value of the incoming item
    Output result;

    // Input 0, decode: fires `result` with the text, each reference to a
    // character Windows-1251 has replaced by it; others stay as written.
    void work(std::uint16_t port, TData& d) override;
};

}  // namespace citrelle
