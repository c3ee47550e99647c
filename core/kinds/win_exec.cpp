#include "core/kinds/win_exec.h"

#include "core/side_effects.h"

namespace citrelle {

bool THIWinExec::isWebAddress(const std::string& target) {
    auto startsWith = [&](std::string_view scheme) {
        if (target.size() <= scheme.size()) return false;
        for (std::size_t i = 0; i < scheme.size(); ++i) {
            char c = target[i];
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
            if (c != scheme[i]) return false;
        }
        return true;
    };
    return startsWith("http://") || startsWith("https://");
}

void THIWinExec::work(std::uint16_t port, TData& d) {
    if (port != In::open) return;
    const std::string f = readText(d, file, FileName);
    // Nothing to open, or nothing that may be opened: silently ignored, like a failed open.
    if (f.empty() || (WebOnly && !isWebAddress(f))) return;
    sideEffects().shellOpen(f);
}

}  // namespace citrelle
