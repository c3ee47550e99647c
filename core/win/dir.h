// The program's folder for its files (settings.ini, izbrannoe.qfv) as a data
// output: beside the executable, or the user's own when that cannot be written.
#pragma once

#include "core/element.h"

namespace citrelle {

class THIDir : public Element {
public:
    struct Get {
        enum : std::uint16_t { path = 0 };
    };
    // The data folder (core/win/data_folder.h) with a trailing backslash.
    void get(std::uint16_t port, TData& out) override;
};

}  // namespace citrelle
