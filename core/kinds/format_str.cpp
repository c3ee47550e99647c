/*
 * Fills numbered tags such as %1 in a mask with the texts of the value inputs, in one of two ways.
 * With OnePass, all values are read first and fillTags() builds the result in a single scan of the
 * mask, so inserted text is not searched for tags. Otherwise substituteTag() goes over the whole
 * text once per value, so a "%2" inside the first value is filled by the second.
 */
#include "core/kinds/format_str.h"

#include <charconv>

namespace citrelle {

void substituteTag(std::string& text, int number, std::string_view value) {
    char buffer[16] = {'%'};
    const std::string_view tag(buffer, std::to_chars(buffer + 1, buffer + sizeof buffer, number).ptr - buffer);
    std::size_t pos = 0;
    while ((pos = text.find(tag, pos)) != std::string::npos) {
        // "%%1" stands for a literal "%1": one sign is erased and the search resumes behind the
        // tag.
        if (pos > 0 && text[pos - 1] == '%') {
            text.erase(pos - 1, 1);
            pos += tag.size() - 1;
            continue;
        }
        std::size_t end = pos + tag.size();
        // A further digit means another number: "%12" is not tag 1.
        if (end < text.size() && text[end] >= '0' && text[end] <= '9') {
            pos = end;
            continue;
        }
        text.replace(pos, tag.size(), value);
        // Skipping the inserted value keeps the loop from matching a value that contains its own
        // tag forever.
        pos += value.size();
    }
}

std::string fillTags(std::string_view mask, const std::vector<std::string>& values) {
    std::string r;
    r.reserve(mask.size());
    std::size_t pos = 0;
    while (pos < mask.size()) {
        const std::size_t percent = mask.find('%', pos);
        r.append(mask.substr(pos, percent - pos));
        if (percent == std::string_view::npos) break;
        std::size_t end = percent + 1;
        while (end < mask.size() && mask[end] >= '0' && mask[end] <= '9') ++end;
        const std::string_view digits = mask.substr(percent + 1, end - percent - 1);
        std::size_t number = 0;
        // A tag has one to three digits, no leading zero and a value to go with it: given 2
        // values, "%3" and "%01" stay as written.
        const bool tag = !digits.empty() && digits[0] != '0' && digits.size() < 4 &&
                         std::from_chars(digits.data(), digits.data() + digits.size(), number).ec == std::errc{} &&
                         number <= values.size();
        if (!tag) {
            r += '%';
            pos = percent + 1;
        } else if (percent > 0 && mask[percent - 1] == '%') {
            r.append(digits);  // the "%" in front of it stands for the tag's own
            pos = end;
        } else {
            r += values[number - 1];
            pos = end;
        }
    }
    return r;
}

const Output* THIFormatStr::step(std::uint16_t, TData& d) {
    std::string r;
    if (OnePass) {
        std::vector<std::string> texts;
        // Each unjoined input takes the next value off the incoming item, so the reading order
        // matters.
        for (const DataInput& value : values) texts.push_back(readText(d, value));
        r = fillTags(Mask, texts);
    } else {
        r = Mask;
        for (std::size_t i = 0; i < values.size(); ++i) substituteTag(r, static_cast<int>(i + 1), readText(d, values[i]));
    }
    d.clear();
    d.setText(std::move(r));
    return &result;
}

}  // namespace citrelle
