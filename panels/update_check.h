// The update check: once per run it fetches the version file, and when the
// version named there is not the running one, a box tells about the update
// and offers to open its download address.
//
// The version file is read as panels/version_file.h says; a version equal to
// the running one ends the check silently, as does a file with fewer than three ">".
//
// Safe forms, since the file comes from the network: the message's tags are
// filled in one pass, so a field holding "%5" shows as written; the address
// goes to the shell only when it is an http:// or https:// address, and for
// any other address the box has an OK button alone; the box is shown from a
// timer tick after the transfer's report has returned, so the transfer's
// worker is never held while the box is up.
#pragma once

#include <memory>
#include <string>

#include "core/container.h"
#include "core/win/transfer_line.h"
#include "core/win/win.h"
#include "panels/update_check_ports.h"
#include "panels/version_file.h"

namespace citrelle {

class THIHTTP_Get;

struct UpdateCheckSettings {
    std::string url;              // the version file
    int idleTimeoutMs = 20000;    // nothing arrives for this long: the check ends
    std::uint64_t maxSize = 64 * 1024;  // a version file is a few lines
    std::shared_ptr<TransferLine> line = TransferLine::make();  // where the check runs, after the transfers before it
};

class TClassMultiElementEx_DE3708 : public Container, public UpdateCheckPorts {
public:
    static constexpr const char* kCaption = "На сервере есть обновление";

    // `owner`: the main window, which owns the box.
    TClassMultiElementEx_DE3708(Win& owner, const UpdateCheckSettings& settings);

    THIHTTP_Get& transfer() { return *transfer_; }

private:
    THIHTTP_Get* transfer_;
};

using UpdateCheck = TClassMultiElementEx_DE3708;

}  // namespace citrelle
