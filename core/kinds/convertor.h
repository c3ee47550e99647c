#pragma once

#include "core/element.h"

namespace citrelle {

// Converts a value from one form to another. Only stream to text is built:
// the whole content of the `source` stream, read from its start, fires
// `result` as text; the stream is left at its end and stays open. With no
// stream, or in any other mode, nothing happens.
class THIConvertor : public Element {
public:
    enum class ConvertMode : int { StreamToText = 11 };

    ConvertMode Mode = ConvertMode::StreamToText;

    DataInput source;
    Output result;

    void work(std::uint16_t port, TData& d) override;
};

}  // namespace citrelle
