// Connectivity check: does the reachability host resolve to an address?
#pragma once

#include <string>

#include "core/element.h"

namespace citrelle {

class THINET : public Element {
public:
    std::string Host;

    // Data output 0, online: integer 1 when `Host` resolves, else 0. Every read
    // starts the socket library, resolves (blocking until the resolver answers)
    // and shuts the library down again.
    void get(std::uint16_t port, TData& out) override;

    static bool resolves(const std::string& host);
};

}  // namespace citrelle
