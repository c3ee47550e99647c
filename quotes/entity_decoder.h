// The random quote's entity decoder: line breaks and the four entities of the
// quote script, turned back into plain text.
#pragma once

#include "core/container.h"

namespace citrelle {

// `text`: a text; `decoded`: the decoded text.
class TClassMultiElement_D698FC : public Container {
public:
    struct In {
        enum : std::uint16_t { text = 0, count = 1 };
    };
    struct Out {
        enum : std::uint16_t { decoded = 0, count = 1 };
    };

    TClassMultiElement_D698FC();
};

using EntityDecoder = TClassMultiElement_D698FC;

}  // namespace citrelle
