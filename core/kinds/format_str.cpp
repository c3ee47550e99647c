#include "core/kinds/format_str.h"

#include <charconv>

namespace citrelle {

void substituteTag(std::string& text, int number, std::string_view value) {
    char buffer[16] = {'%'};
    const std::string_view tag(buffer, std::to_chars(buffer + 1, buffer + sizeof buffer, number).ptr - buffer);
    std::size_t pos = 0;
    while ((pos = text.find(tag, pos)) != std::string::npos) {
        if (pos > 0 && text[pos - 1] == '%') {
            text.erase(pos - 1, 1);
            pos += tag.size() - 1;
            continue;
        }
        std::size_t end = pos + tag.size();
        if (end < text.size() && text[end] >= '0' && text[end] <= '9') {
            pos = end;
            continue;
        }
        text.replace(pos, tag.size(), value);
        pos += value.size();
    }
}

void THIFormatStr::work(std::uint16_t, TData& d) {
    std::string r = Mask;
    for (std::size_t i = 0; i < values.size(); ++i) {
        substituteTag(r, static_cast<int>(i + 1), readText(d, values[i]));
    }
    d.clear();
    d.setText(std::move(r));
    forward(result, d);
}

}  // namespace citrelle
