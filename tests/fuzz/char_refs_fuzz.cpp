// The numeric character references of a page's text: a reference becomes one
// byte, so the text never grows, and a text without "&#" is left alone.
#include "core/codepage.h"
#include "core/kinds/char_refs.h"
#include "tests/fuzz/fuzz_support.h"

using namespace citrelle;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input = fuzz::bytesOf(data, size);
    const std::string decoded = decodeCharacterReferences(input);
    fuzz::require(decoded.size() <= input.size(), "decoding never lengthens the text");
    if (input.find("&#") == std::string_view::npos) fuzz::require(decoded == input, "no reference, no change");

    // The element gives the same text.
    fuzz::RunningEngine running;
    THICharRefs refs;
    fuzz::Taker result;
    link(refs.result, result);
    TData d = TData::of(std::string(input));
    refs.work(0, d);
    fuzz::require(result.texts.size() == 1 && result.texts[0] == decoded, "the element decodes the same");
    return 0;
}
