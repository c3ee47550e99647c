#pragma once

#include "core/element.h"

namespace citrelle {

// Lets several readers share one data source: every data output, whatever
// its number, answers what `source` answers (Break when it is not joined).
class THIGetData : public Element {
public:
    DataInput source;

    void get(std::uint16_t port, TData& out) override;
};

}  // namespace citrelle
