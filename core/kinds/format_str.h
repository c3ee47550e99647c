#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/element.h"

namespace citrelle {

// Fills the tags "%1".."%n" of `Mask` with the texts of the value inputs and
// fires `result` with the text. A mask without tags is a fixed text sent on
// an event.
class THIFormatStr : public ForwardingElement {
public:
    explicit THIFormatStr(int valueInputs) : values(valueInputs) {}

    std::string Mask;
    // Fill every tag in one pass over the mask, so a value that holds a tag
    // ("%5") shows as written instead of taking in a later value. For masks
    // filled with texts that come from outside the program.
    bool OnePass = false;

    // Value input k (the tag "%k") is values[k - 1]. Unjoined ones take the
    // incoming item's values front to back.
    std::vector<DataInput> values;
    Output result;

    const Output* step(std::uint16_t port, TData& d) override;
};

// Replaces the tag "%<number>" in `text` by `value`, scanning from the start:
// a tag directly preceded by "%" loses that "%" and stays as a literal; a tag
// directly followed by a digit belongs to a larger number and stays; the scan
// goes on behind each inserted value.
void substituteTag(std::string& text, int number, std::string_view value);

// Fills the tags "%1".."%n" of `mask` with values[0..n-1] in one pass: only
// tags of the mask are filled, never one that a value brings in. A tag
// directly preceded by "%" loses that "%" and stays as a literal; a tag
// whose number is not 1..n (so "%12" with five values) stays as written.
std::string fillTags(std::string_view mask, const std::vector<std::string>& values);

}  // namespace citrelle
