#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/element.h"

namespace citrelle {

// Fills the tags "%1".."%n" of `Mask` with the texts of the value inputs and
// fires `result` with the text. A mask without tags is a fixed text sent on
// an event.
class THIFormatStr : public Element {
public:
    explicit THIFormatStr(int valueInputs) : values(valueInputs) {}

    std::string Mask;

    // Value input k (the tag "%k") is values[k - 1]. Unjoined ones take the
    // incoming item's values front to back.
    std::vector<DataInput> values;
    Output result;

    void work(std::uint16_t port, TData& d) override;
};

// Replaces the tag "%<number>" in `text` by `value`, scanning from the start:
// a tag directly preceded by "%" loses that "%" and stays as a literal; a tag
// directly followed by a digit belongs to a larger number and stays; the scan
// goes on behind each inserted value.
void substituteTag(std::string& text, int number, std::string_view value);

}  // namespace citrelle
