#include "quotes/entity_decoder.h"

#include "core/wiring.h"

namespace citrelle {

namespace {

// In this order: the site writes an ampersand as "&amp;", and decoding it last
// keeps an encoded entity such as "&amp;lt;" readable as "&lt;".
const Replacement kDecoding[] = {
    {"<' + 'br>", "\r\n"}, {"<' + 'br />", "\r\n"}, {"&gt;", ">"},
    {"&lt;", "<"},         {"&quot;", "\""},        {"&amp;", "&"},
};

}  // namespace

TClassMultiElement_D698FC::TClassMultiElement_D698FC() : Container(In::count, 0) {
    Wiring wire(*this);
    link(wire.replaceChain(ports().outputs[In::text], kDecoding), ports(), Out::decoded);
}

}  // namespace citrelle
