// The side effects a test cannot click through: message boxes, the shell's
// open action, the save dialog and the font dialog. Production installs the
// real Win32 calls; tests install a recorder that answers as the test says.
// All texts are Windows-1251.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "core/data.h"

namespace citrelle {

// Message box flags and results, with the system's values.
namespace mb {
inline constexpr unsigned Ok = 0, OkCancel = 1, AbortRetryIgnore = 2, YesNoCancel = 3, YesNo = 4,
                          RetryCancel = 5;
inline constexpr unsigned IconError = 16, IconQuestion = 32, IconWarning = 48, IconInformation = 64;
inline constexpr int IdOk = 1, IdCancel = 2, IdAbort = 3, IdRetry = 4, IdIgnore = 5, IdYes = 6,
                     IdNo = 7;
}  // namespace mb

// The id of a message box's first button, for boxes answered without a user.
int firstButtonAnswer(unsigned flags);

struct SaveDialogRequest {
    std::uintptr_t owner = 0;   // window handle, 0 for none
    std::string title;          // empty: the system's
    std::string filter;         // "Name|*.ext|..." pairs
    std::string initialDir;     // empty: the system's choice
    std::string initialName;
    std::string defaultExt;
};

class SideEffects {
public:
    virtual ~SideEffects() = default;
    // Shows a modal message box owned by `owner` (a window handle or 0); returns the answer id.
    virtual int messageBox(std::uintptr_t owner, const std::string& text, const std::string& caption,
                           unsigned flags) = 0;
    // The shell's default "open" action on a file or address, normal window.
    virtual void shellOpen(const std::string& target) = 0;
    // The save-file dialog; the chosen path, or nothing when cancelled.
    virtual std::optional<std::string> saveDialog(const SaveDialogRequest& request) = 0;
    // The font dialog, initialised with `initial`; the chosen font, or nothing when cancelled.
    virtual std::optional<FontInfo> fontDialog(std::uintptr_t owner, const FontInfo& initial) = 0;
};

// The side effects in force. Until one is installed, a harmless default is
// used that shows nothing, opens nothing and answers every box with its
// first button.
SideEffects& sideEffects();
// Installs `effects` (not owned); nullptr restores the default.
void installSideEffects(SideEffects* effects);

}  // namespace citrelle
