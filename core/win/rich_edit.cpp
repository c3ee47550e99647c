#include "core/win/rich_edit.h"

#include "core/text_rules.h"
#include "core/win/file_io.h"

namespace citrelle {

namespace {

WinSettings hidden(WinSettings s) {
    s.Visible = false;
    return s;
}

}  // namespace

THIRichEdit::THIRichEdit(Win& parent, const WinSettings& window, const RichEditSettings& settings)
    : Win(parent, hidden(window)), settings_(settings) {
    create({});
}

THIRichEdit::~THIRichEdit() {
    destroyWindow();
}

void THIRichEdit::work(std::uint16_t port, TData& d) {
    switch (port) {
    case In::settext:
        buffer_ = toText(d);
        fireNull(changed);
        break;
    case In::load: {
        // Pages are loaded as plain text, whatever their extension; a file
        // that cannot be read leaves the buffer empty.
        std::string name = readText(d, file, settings_.FileName);
        buffer_ = readWholeFile(name).value_or(std::string());
        break;
    }
    default:
        break;
    }
}

void THIRichEdit::get(std::uint16_t port, TData& out) {
    switch (port) {
    case Get::text:
        out = TData::of(normalizeLineBreaks(buffer_));
        break;
    case Get::handle:
        out = TData::of(handleValue());
        break;
    default:
        Win::get(port, out);
    }
}

}  // namespace citrelle
