// The side effects as the system performs them: message boxes, the shell's
// open action, the save dialog and the font dialog. The program entry makes
// one and installs it for the whole run:
//
//     WinSideEffects effects;
//     installSideEffects(&effects);
#pragma once

#include "core/side_effects.h"

namespace citrelle {

class WinSideEffects final : public SideEffects {
public:
    int messageBox(std::uintptr_t owner, const std::string& text, const std::string& caption,
                   unsigned flags) override;
    void shellOpen(const std::string& target) override;
    std::optional<std::string> saveDialog(const SaveDialogRequest& request) override;
    std::optional<FontInfo> fontDialog(std::uintptr_t owner, const FontInfo& initial) override;
};

}  // namespace citrelle
