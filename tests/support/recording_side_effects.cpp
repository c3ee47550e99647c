/*
 * Replaces dialogs and shell calls with records and prepared answers. Each override adds to the
 * same list before it answers, so calls keeps the order across kinds.
 */
#include "tests/support/recording_side_effects.h"

namespace citrelle::test {

RecordingSideEffects::RecordingSideEffects() {
    installSideEffects(this);
}

// Installs null, not whatever was installed before, so once a nested recorder ends, the outer one
// must be installed again.
RecordingSideEffects::~RecordingSideEffects() {
    installSideEffects(nullptr);
}

int RecordingSideEffects::messageBox(std::uintptr_t owner, const std::string& text, const std::string& caption,
                                     unsigned flags) {
    calls.push_back({"messageBox", owner, text, caption, flags, {}});
    // Answers are used up from the front: with {7, 6} queued, the third box falls back to its
    // flags.
    if (!boxAnswers.empty()) {
        int answer = boxAnswers.front();
        boxAnswers.pop_front();
        return answer;
    }
    return firstButtonAnswer(flags);
}

void RecordingSideEffects::shellOpen(const std::string& target) {
    calls.push_back({"shellOpen", 0, target, {}, 0, {}});
}

std::optional<std::string> RecordingSideEffects::saveDialog(const SaveDialogRequest& request) {
    SideEffectCall call{"saveDialog", request.owner, request.initialName, request.filter, 0, {}};
    call.dialog = request;
    calls.push_back(std::move(call));
    // Unlike boxAnswers this is not used up: later calls get it too.
    return saveAnswer;
}

std::optional<FontInfo> RecordingSideEffects::fontDialog(std::uintptr_t owner, const FontInfo& initial) {
    calls.push_back({"fontDialog", owner, initial.name, {}, 0, initial});
    return fontAnswer;
}

std::vector<std::string> RecordingSideEffects::texts(std::string_view kind) const {
    std::vector<std::string> out;
    for (const SideEffectCall& c : calls)
        if (c.kind == kind) out.push_back(c.text);
    return out;
}

}  // namespace citrelle::test
