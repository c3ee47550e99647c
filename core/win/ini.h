// One integer value of an INI file.
#pragma once

#include <string>

#include "core/element.h"
#include "core/ini_value.h"

namespace citrelle {

struct IniSettings {
    std::string FileName;  // "%windir%", "%tmpdir%", "%sysdir%" expand; no folder: the program folder
    std::string Section;
    std::string Key;
    IniValueType Type = IniValueType::Integer;
};

class THIini : public Element {
public:
    struct In {
        enum : std::uint16_t { read = 0, write = 1 };
    };

    explicit THIini(const IniSettings& settings = {}) : settings_(settings) {}

    Output result;  // after `read`: Integer or Real, as `Type` says
    DataInput file;
    DataInput section;
    DataInput value;
    DataInput key;

    // read: the key's value, 0 when the file, section or key is missing or the
    // text does not start with a number. write: the value as decimal text; a
    // write the system refuses goes to the fault log.
    void work(std::uint16_t port, TData& d) override;

    // The file a name stands for, after the macros and the program folder.
    static std::string resolveFileName(const std::string& name);

private:
    IniSettings settings_;
};

}  // namespace citrelle
