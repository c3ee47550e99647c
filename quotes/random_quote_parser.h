// The random-quote parser: cuts the quote page address and the quote text out
// of the quote script's answer, decodes the text, and opens the quote's page.
#pragma once

#include "core/container.h"

namespace citrelle {

// Input 0: parse the answer read through data input 0; each decoded quote
// text leaves by output 0. Input 1: open the last quote page address found.
class TClassMultiElement_D6B1E0 : public Container {
public:
    TClassMultiElement_D6B1E0();
};

}  // namespace citrelle
