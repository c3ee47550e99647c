// A quote as it goes to the clipboard: its text, then a line with its number
// and its page on the quote site ("#412461 http://site/quote/412461").
#pragma once

#include <string>
#include <string_view>

#include "core/element.h"

namespace citrelle {

// The page of quote `number` on the quote site ("http://site/quote/412461"); empty
// when the number is not decimal digits.
std::string quotePageAddress(std::string_view number, std::string_view siteUrl);

// The clipboard text of the quote `text` numbered `number`. A number that is
// not decimal digits ("----" of an abyss quote without one, or none) gives no
// number line. Line breaks at the end of the text go.
std::string copiedQuote(std::string_view text, std::string_view number, std::string_view siteUrl);

// Input `make`: reads `text`, then `number` (reading rule), and fires `result`
// with the copied quote.
class THIQuoteCopy : public Element {
public:
    std::string SiteUrl;  // the quote site's base address, no trailing slash

    DataInput text;
    DataInput number;
    Output result;

    void work(std::uint16_t port, TData& d) override;
};

}  // namespace citrelle
