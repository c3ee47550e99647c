#include "quotes/hiMultiElement_D698FC.h"

#include "core/kinds/replace.h"

namespace citrelle {

TClassMultiElement_D698FC::TClassMultiElement_D698FC() : Container(1, 0) {
    auto& breaks = make<THIReplace>();
    breaks.Find = "<' + 'br>";
    breaks.ReplaceWith = "\r\n";
    auto& xhtmlBreaks = make<THIReplace>();
    xhtmlBreaks.Find = "<' + 'br />";
    xhtmlBreaks.ReplaceWith = "\r\n";
    auto& greater = make<THIReplace>();
    greater.Find = "&gt;";
    greater.ReplaceWith = ">";
    auto& less = make<THIReplace>();
    less.Find = "&lt;";
    less.ReplaceWith = "<";
    auto& quote = make<THIReplace>();
    quote.Find = "&quot;";
    quote.ReplaceWith = "\"";
    // The site writes an ampersand as "&amp;"; decoding it last keeps an
    // encoded entity such as "&amp;lt;" readable as "&lt;".
    auto& ampersand = make<THIReplace>();
    ampersand.Find = "&amp;";
    ampersand.ReplaceWith = "&";

    link(ports().outputs[0], breaks);
    link(breaks.result, xhtmlBreaks);
    link(xhtmlBreaks.result, greater);
    link(greater.result, less);
    link(less.result, quote);
    link(quote.result, ampersand);
    link(ampersand.result, ports(), 0);
}

}  // namespace citrelle
