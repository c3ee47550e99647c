// Side effects for tests: every call is recorded, and each answers as the test
// says. Installed while the object lives.
#pragma once

#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/side_effects.h"

namespace citrelle::test {

struct SideEffectCall {
    std::string kind;  // "messageBox", "shellOpen", "saveDialog", "fontDialog"
    std::uintptr_t owner = 0;
    std::string text;     // box text, opened target, proposed file name, font face
    std::string caption;  // box caption, save filter
    unsigned flags = 0;   // box flags
    FontInfo font;        // the font dialog's initial font
    SaveDialogRequest dialog;  // the save dialog's request
};

class RecordingSideEffects final : public SideEffects {
public:
    RecordingSideEffects();
    ~RecordingSideEffects() override;
    RecordingSideEffects(const RecordingSideEffects&) = delete;
    RecordingSideEffects& operator=(const RecordingSideEffects&) = delete;

    std::vector<SideEffectCall> calls;
    // Answers of the next message boxes; when none is left, the box's first button.
    std::deque<int> boxAnswers;
    std::optional<std::string> saveAnswer;  // nothing: cancelled
    std::optional<FontInfo> fontAnswer;     // nothing: cancelled

    // The texts of the calls of one kind, in order: e.g. every target opened.
    std::vector<std::string> texts(std::string_view kind) const;

    int messageBox(std::uintptr_t owner, const std::string& text, const std::string& caption,
                   unsigned flags) override;
    void shellOpen(const std::string& target) override;
    std::optional<std::string> saveDialog(const SaveDialogRequest& request) override;
    std::optional<FontInfo> fontDialog(std::uintptr_t owner, const FontInfo& initial) override;
};

}  // namespace citrelle::test
