// Hex decoding of favourites texts: any bytes survive encode then decode, and
// decoding reads digit pairs up to the first pair that is not one.
#include <cctype>

#include "core/kinds/stream2hex.h"
#include "tests/fuzz/fuzz_support.h"

using namespace citrelle;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input = fuzz::bytesOf(data, size);

    const std::string hex = THIStream2Hex::toHex(input);
    fuzz::require(hex.size() == 2 * input.size(), "two digits a byte");
    fuzz::require(THIStream2Hex::fromHex(hex) == input, "encode then decode gives the bytes back");

    // The input as digits: what is decoded is its leading valid pairs, written again in capitals.
    const std::string decoded = THIStream2Hex::fromHex(input);
    fuzz::require(decoded.size() <= input.size() / 2, "one byte per two digits at most");
    std::string leading(input.substr(0, 2 * decoded.size()));
    for (char& c : leading) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    fuzz::require(THIStream2Hex::toHex(decoded) == leading, "decoded bytes are the leading pairs");
    return 0;
}
