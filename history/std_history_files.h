// The history file through the standard library, for the native tests and
// tools (the program itself uses the system's wide file calls).
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "history/history_file.h"

namespace citrelle {

class StdHistoryFiles final : public HistoryFiles {
public:
    explicit StdHistoryFiles(std::filesystem::path file) : file_(std::move(file)) {}

    Kind kind() override;
    std::uint64_t size() override;
    std::string readAt(std::uint64_t offset, std::size_t length) override;
    bool append(std::string_view bytes) override;
    bool truncate(std::uint64_t size) override;
    bool replace(std::string_view bytes) override;
    bool remove() override;
    void fault(const std::string& what) override { faults.push_back(what); }

    // The faults reported, in order.
    std::vector<std::string> faults;

private:
    std::filesystem::path file_;
};

}  // namespace citrelle
