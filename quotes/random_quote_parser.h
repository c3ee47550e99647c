// The random-quote parser: cuts the quote page address and the quote text out
// of the quote script's answer, decodes the text, and opens the quote's page.
#pragma once

#include "core/container.h"

namespace citrelle {

// `parse`: parse the answer read through `answer`; each decoded quote text
// leaves by `quoteText`, or `noQuote` (NULL) fires once when the answer holds
// none. `openQuotePage`: open the quote page address, the last one found or
// given to `pageAddress` (the page of a quote served from the cache).
class TClassMultiElement_D6B1E0 : public Container {
public:
    struct In {
        enum : std::uint16_t { parse = 0, openQuotePage = 1, pageAddress = 2, count = 3 };
    };
    struct Out {
        enum : std::uint16_t { quoteText = 0, noQuote = 1, count = 2 };
    };
    // What the parser reads from its parent.
    struct Read {
        enum : std::uint16_t { answer = 0, count = 1 };
    };

    TClassMultiElement_D6B1E0();
};

using RandomQuoteParser = TClassMultiElement_D6B1E0;

}  // namespace citrelle
