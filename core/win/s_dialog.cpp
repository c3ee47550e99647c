/*
 * Builds a save request from the element's fields, has the side-effects layer show it, and sends
 * on either the path or a cancel event.
 */
#include "core/win/s_dialog.h"

#include "core/side_effects.h"

namespace citrelle {

void THISDialog::work(std::uint16_t port, TData& d) {
    if (port != In::execute) return;
    SaveDialogRequest request;
    request.owner = reinterpret_cast<std::uintptr_t>(owner_.topLevel().handle());
    request.title = Title;
    request.filter = Filter;
    request.initialDir = InitialDir;
    request.initialName = readText(d, file, FileName);
    const std::optional<std::string> path = sideEffects().saveDialog(request);
    if (!path) {
        fireNull(cancelled);
        return;
    }
    // The incoming item is reused to carry the path.
    d.clear();
    d.setText(*path);
    forward(chosen, d);
}

}  // namespace citrelle
