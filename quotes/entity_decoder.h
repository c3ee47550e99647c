// The random quote's entity decoder: line breaks and the four entities of the
// quote script, turned back into plain text.
#pragma once

#include "core/container.h"

namespace citrelle {

// Input 0: a text; output 0: the decoded text.
class TClassMultiElement_D698FC : public Container {
public:
    TClassMultiElement_D698FC();
};

}  // namespace citrelle
