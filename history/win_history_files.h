// The history file through the system's wide file calls; faults go to the fault log.
#pragma once

#include <string>

#include "history/history_file.h"

namespace citrelle {

class WinHistoryFiles final : public HistoryFiles {
public:
    // `name`: the file's full path (Windows-1251); its folder is made on the first write.
    explicit WinHistoryFiles(std::string name);

    Kind kind() override;
    std::uint64_t size() override;
    std::string readAt(std::uint64_t offset, std::size_t length) override;
    bool append(std::string_view bytes) override;
    bool truncate(std::uint64_t size) override;
    bool replace(std::string_view bytes) override;
    bool remove() override;
    void fault(const std::string& what) override;
    // The file mapped: the pages come from the system's cache as they are read.
    Whole whole() override;

private:
    std::string name_;
    std::wstring path_;
};

}  // namespace citrelle
