/*
 * Maps a type and an icon number to flag bits, shows the box through the side-effects object and
 * turns the numeric answer into events. The text is read before the title, and both before the box
 * opens; nothing fires until the box has been answered.
 */
#include "core/win/message.h"

#include "core/side_effects.h"

namespace citrelle {

unsigned messageBoxFlags(int type, int icon) {
    static constexpr unsigned buttons[] = {mb::Ok,          mb::OkCancel,    mb::YesNo,
                                           mb::YesNoCancel, mb::RetryCancel, mb::AbortRetryIgnore};
    static constexpr unsigned icons[] = {0, mb::IconError, mb::IconQuestion, mb::IconWarning,
                                         mb::IconInformation};
    unsigned flags = (type >= 0 && type < 6) ? buttons[type] : mb::Ok;
    if (icon >= 0 && icon < 5) flags |= icons[icon];
    return flags;
}

void THIMessage::work(std::uint16_t port, TData& d) {
    if (port != In::show) return;
    const std::string text = readText(d, message, Message);
    const std::string title = readText(d, caption, Caption);
    HWND ownerWindow = owner_.topLevel().handle();
    const int answer = sideEffects().messageBox(reinterpret_cast<std::uintptr_t>(ownerWindow), text, title,
                                                messageBoxFlags(Type, Icon));
    // 0: the box could not be shown, so nothing was answered.
    if (answer == 0) return;
    fireInt(answered, answer);
    const Output* outputs[] = {&ok, &cancel, &abort, &retry, &ignore, &yes, &no};
    // The outputs stand in the order of the answer numbers, so 6 (Yes) picks outputs[5]. The range
    // check keeps another number from indexing past the array; `answered` has fired by then.
    if (answer >= mb::IdOk && answer <= mb::IdNo) fireNull(*outputs[answer - mb::IdOk]);
}

}  // namespace citrelle
