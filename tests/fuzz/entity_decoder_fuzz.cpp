// The random quote's entity decoder: a decoded text is never longer than the
// text, and one with neither '&' nor "<'" is left alone.
#include "core/container.h"
#include "quotes/entity_decoder.h"
#include "tests/fuzz/fuzz_support.h"

using namespace citrelle;

using Decoder = TClassMultiElement_D698FC;

namespace {

struct Scheme {
    Scheme() {
        host.create<Decoder>();
        link(host.outputs[Decoder::Out::decoded], decoded);
    }
    MultiElement host{hostFor<Decoder>};
    fuzz::Taker decoded;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input = fuzz::bytesOf(data, size);
    static Scheme scheme;
    fuzz::RunningEngine running;
    scheme.decoded.texts.clear();
    TData d = TData::of(std::string(input));
    scheme.host.work(Decoder::In::text, d);

    const auto& decoded = scheme.decoded.texts;
    fuzz::require(decoded.size() == 1, "one decoded text");
    fuzz::require(decoded[0].size() <= input.size(), "decoding never lengthens the text");
    if (input.find('&') == std::string_view::npos && input.find("<'") == std::string_view::npos)
        fuzz::require(decoded[0] == input, "nothing to decode, no change");
    return 0;
}
