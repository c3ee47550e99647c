// The ports of the update check `UpdateCheck`, as the root
// joins them; the container derives from UpdateCheckPorts, so they are declared once.
#pragma once

#include <cstdint>

namespace citrelle {

struct UpdateCheckPorts {
    // Start step S7 starts the check; it has no outputs and no data ports.
    struct In {
        enum : std::uint16_t { start = 0, count = 1 };
    };
    struct Out {
        enum : std::uint16_t { count = 0 };
    };
};

}  // namespace citrelle
