#pragma once

#include <string>
#include <vector>

#include "core/element.h"
#include "core/kinds/math.h"

namespace citrelle {

// Evaluates `Expression` and fires `result` with its value.
//
// The expression is arithmetic: numbers ("2", "0.5"), the tags "%1".."%n" of
// the value inputs, + - * /, unary minus and parentheses. A tag takes its
// value the first time it occurs in an evaluation (through its data input if
// joined, else the next value of a copy of the incoming item, as a real) and
// keeps it for later occurrences. A syntax error fires `error` with 0, a
// division by zero with 1; when `error` is not joined a message box tells the
// error and its position (1-based; one past the end for a missing operand).
class THIMathParse : public Element {
public:
    explicit THIMathParse(int valueInputs) : values(valueInputs) {}

    std::string Expression;
    ResultKind ResultType = ResultKind::Integer;

    // Value input k (the tag "%k") is values[k - 1].
    std::vector<DataInput> values;
    Output result;
    Output error;

    void work(std::uint16_t port, TData& d) override;
};

}  // namespace citrelle
