// One integer value of an INI file.
#pragma once

#include <string>

#include "core/element.h"

namespace citrelle {

struct IniSettings {
    std::string FileName;  // "%windir%", "%tmpdir%", "%sysdir%" expand; no folder: the program folder
    std::string Section;
    std::string Key;
};

class THIini : public Element {
public:
    struct In {
        enum : std::uint16_t { read = 0, write = 1 };
    };

    explicit THIini(const IniSettings& settings = {}) : settings_(settings) {}

    Output result;  // Integer, after `read`
    DataInput file;
    DataInput section;
    DataInput value;
    DataInput key;

    void work(std::uint16_t port, TData& d) override;

    // The file a name stands for, after the macros and the program folder.
    static std::string resolveFileName(const std::string& name);

private:
    IniSettings settings_;
};

}  // namespace citrelle
