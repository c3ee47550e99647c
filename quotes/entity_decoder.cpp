#include "quotes/entity_decoder.h"

#include "core/kinds/replace.h"

namespace citrelle {

namespace {

struct Replacement {
    const char* find;
    const char* replaceWith;
};

// In this order: the site writes an ampersand as "&amp;", and decoding it last
// keeps an encoded entity such as "&amp;lt;" readable as "&lt;".
const Replacement kDecoding[] = {
    {"<' + 'br>", "\r\n"}, {"<' + 'br />", "\r\n"}, {"&gt;", ">"},
    {"&lt;", "<"},         {"&quot;", "\""},        {"&amp;", "&"},
};

}  // namespace

TClassMultiElement_D698FC::TClassMultiElement_D698FC() : Container(1, 0) {
    Output* tail = &ports().outputs[0];
    for (const Replacement& r : kDecoding) {
        auto& replace = make<THIReplace>();
        replace.Find = r.find;
        replace.ReplaceWith = r.replaceWith;
        link(*tail, replace);
        tail = &replace.result;
    }
    link(*tail, ports(), 0);
}

}  // namespace citrelle
