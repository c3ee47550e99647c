#include "core/win/rich_edit.h"

#include "core/text_rules.h"
#include "core/win/file_io.h"

namespace citrelle {

namespace {

WinSettings hidden(WinSettings s) {
    s.Visible = false;
    return s;
}

SharedText withNormalLineBreaks(std::string text) {
    if (!hasNormalLineBreaks(text)) text = normalizeLineBreaks(text);
    return SharedText(std::move(text));
}

}  // namespace

THIRichEdit::THIRichEdit(Win& parent, const WinSettings& window, const RichEditSettings& settings)
    : Win(parent, hidden(window)), settings_(settings) {}

THIRichEdit::~THIRichEdit() {
    destroyWindow();
}

void THIRichEdit::work(std::uint16_t port, TData& d) {
    switch (port) {
    case In::settext:
        // A text with CR LF breaks only, as the loaders' cleaned pages are, is shared as it came.
        text_ = d.type == DataType::String && hasNormalLineBreaks(d.text) ? d.text : withNormalLineBreaks(toText(d));
        fireNull(changed);
        break;
    case In::load: {
        // Pages are loaded as plain text, whatever their extension; a file
        // that cannot be read leaves the buffer empty.
        std::string name = readText(d, file, settings_.FileName);
        text_ = withNormalLineBreaks(readWholeFile(name).value_or(std::string()));
        break;
    }
    default:
        break;
    }
}

void THIRichEdit::get(std::uint16_t port, TData& out) {
    switch (port) {
    case Get::text:
        out = TData::of(text_);
        break;
    case Get::handle:
        // The text lives here, not in the window: it is made only for a reader of its handle.
        if (!handle()) create({});
        out = TData::of(handleValue());
        break;
    default:
        Win::get(port, out);
    }
}

}  // namespace citrelle
