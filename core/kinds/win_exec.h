// Opens a file or web address with the system's default handler.
#pragma once

#include <string>

#include "core/element.h"

namespace citrelle {

class THIWinExec : public Element {
public:
    struct In {
        enum : std::uint16_t { open = 1 };
    };

    std::string FileName;
    // The shell's open action always shows the program in a normal window (1),
    // the one mode the program uses.
    int ShowCommand = 1;
    // Opens only http:// and https:// addresses. Set it where the target comes
    // from a downloaded page, so that a page cannot make the shell run a local
    // program or open a local document.
    bool WebOnly = false;

    DataInput file;

    void work(std::uint16_t port, TData& d) override;

    static bool isWebAddress(const std::string& target);
};

}  // namespace citrelle
