// The update check's version file once it has arrived: cut into its fields
// and the update message filled from them. Portable, without the network and
// the box, so it runs natively too (the fuzz target drives it).
//
// The version file: "size>version>address>what is new", where only the first
// three ">" separate fields; fewer than three ">" end the reading silently.
#pragma once

#include "citrelle_version.h"
#include "core/wiring.h"

namespace citrelle {

class THIFormatStr;
class THIMemory;

inline constexpr const char* kRunningVersion = CITRELLE_VERSION;
inline constexpr const char* kUpdateMessageMask =
    "На сервере появилось обновление до версии %2\r\n"
    "Размер обновления: %1 Кб.\r\n"
    "Вы используете версию %3\r\n"
    "Что нового в новой версии:\r\n"
    "%5\r\n"
    "Перейти по этой ссылке для обновления?:\r\n"
    "%4";

// The memories that keep the file's fields, in the container wired.
struct VersionFields {
    THIMemory& size;
    THIMemory& version;
    THIMemory& address;
    THIMemory& whatsNew;
};

// Wires the three splits of the version file's text, which arrives by
// `text`: each field is stored as it is cut off, and once the third split
// has stored what is new, the item goes on to `complete`.
VersionFields wireVersionSplits(Wiring& wire, Output& text, const Port& complete);

// Wires the update message: the mask filled in one pass, so a field holding
// "%5" shows as written, from the fields and the running version in `running`.
THIFormatStr& wireUpdateMessage(Wiring& wire, const VersionFields& fields, THIMemory& running);

}  // namespace citrelle
