/*
 * Drains a whole byte stream into one text value and sends it on.
 */
#include "core/kinds/convertor.h"

namespace citrelle {

void THIConvertor::work(std::uint16_t, TData& d) {
    if (Mode != ConvertMode::StreamToText) return;
    ByteStream* s = readStream(d, source);
    if (!s) return;
    s->seek(0);
    std::string text(s->size(), '\0');
    // Cuts the buffer to the bytes read() delivered, which may be fewer than size().
    text.resize(s->read(text.data(), text.size()));
    d = TData::of(std::move(text));
    forward(result, d);
}

}  // namespace citrelle
