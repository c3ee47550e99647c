// The random quote's entity decoder: a decoded text is never longer than the
// text, and one with neither '&' nor "<'" is left alone.
#include "quotes/entity_decoder.h"
#include "tests/fuzz/fuzz_support.h"

using namespace citrelle;


extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input = fuzz::bytesOf(data, size);
    static fuzz::Hosted<EntityDecoder> decoder;
    fuzz::RunningEngine running;
    decoder.run(EntityDecoder::In::text, TData::of(std::string(input)));

    const auto& decoded = decoder.outputs[EntityDecoder::Out::decoded].texts;
    fuzz::require(decoded.size() == 1, "one decoded text");
    fuzz::require(decoded[0].size() <= input.size(), "decoding never lengthens the text");
    if (input.find('&') == std::string_view::npos && input.find("<'") == std::string_view::npos)
        fuzz::require(decoded[0] == input, "nothing to decode, no change");
    return 0;
}
