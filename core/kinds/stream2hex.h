// Turns text into hexadecimal digits and back.
#pragma once

#include <string>
#include <string_view>

#include "core/element.h"

namespace citrelle {

class THIStream2Hex : public Element {
public:
    enum class ConvertMode : int { TextToHex = 2, HexToText = 3 };

    ConvertMode Mode = ConvertMode::TextToHex;

    DataInput text;  // unjoined: the front value of the incoming item
    Output result;

    // Input 0, convert: fires `result` with the text converted by `Mode`.
    void work(std::uint16_t port, TData& d) override;

    // Every byte as two capital hexadecimal digits, the high half first.
    static std::string toHex(std::string_view bytes);
    // Two digits (either case) per byte, up to the first pair that is not two
    // hexadecimal digits; a last single character is ignored.
    static std::string fromHex(std::string_view digits);
};

}  // namespace citrelle
