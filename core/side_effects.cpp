/*
 * Callers reach the message boxes, the shell and the dialogs through one process-wide pointer,
 * which is looked up again at each request, so an installed object must outlive its use.
 */
#include "core/side_effects.h"

namespace citrelle {

namespace {

class NoSideEffects final : public SideEffects {
public:
    int messageBox(std::uintptr_t, const std::string&, const std::string&, unsigned flags) override {
        return firstButtonAnswer(flags);
    }
    void shellOpen(const std::string&) override {}
    std::optional<std::string> saveDialog(const SaveDialogRequest&) override { return std::nullopt; }
    std::optional<FontInfo> fontDialog(std::uintptr_t, const FontInfo&) override { return std::nullopt; }
};

NoSideEffects defaultEffects;
SideEffects* installed = nullptr;

}  // namespace

int firstButtonAnswer(unsigned flags) {
    // The low four bits hold the button set and the icon lies above them: YesNo with IconQuestion
    // is 36, and 36 & 0xF is 4, hence IdYes.
    switch (flags & 0xF) {
    case mb::OkCancel: return mb::IdOk;
    case mb::AbortRetryIgnore: return mb::IdAbort;
    case mb::YesNoCancel:
    case mb::YesNo: return mb::IdYes;
    case mb::RetryCancel: return mb::IdRetry;
    default: return mb::IdOk;
    }
}

SideEffects& sideEffects() {
    return installed ? *installed : defaultEffects;
}

void installSideEffects(SideEffects* effects) {
    installed = effects;
}

}  // namespace citrelle
