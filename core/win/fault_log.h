// The program's fault log file on Windows, and the entries only Windows
// code writes. The log itself (engine().log()) is portable.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "core/diagnostic_log.h"

namespace citrelle {

// The log file "citrelle.log" in `folder` (rotated to "citrelle.log.1"),
// written through the wide file API; the folder is made when missing.
// nullptr for an empty folder.
std::unique_ptr<LogSink> fileLog(const std::string& folder);

// Records a failed system call at `place` with the thread's last error code
// and the system's text for it. Call it right after the failure.
void logLastError(std::string_view place, std::string_view call);

}  // namespace citrelle
