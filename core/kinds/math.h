#pragma once

#include "core/element.h"

namespace citrelle {

// What a calculating element sends out of `result`.
enum class ResultKind : int {
    Integer = 0,  // rounded to the nearest integer, ties to the even one
    Real = 1,
};

// Ends a work input by sending `value` out of `out` as the result kind says
// (in `d`, the item the work input received; see forward()).
void forwardNumber(const Output& out, TData& d, double value, ResultKind kind);

// One arithmetic operation on `first` and `second` (read in this order; a
// non-zero default wins over the incoming item). Division by zero fires
// `error` with NULL instead of a result.
class THIMath : public Element {
public:
    enum class Op : int { Add = 0, Subtract = 1, Multiply = 2, Divide = 3 };

    Op Operation = Op::Add;
    double First = 0.0;
    double Second = 0.0;
    ResultKind ResultType = ResultKind::Integer;
    double Default = 0.0;

    DataInput first;
    DataInput second;
    Output result;
    Output error;

    void work(std::uint16_t port, TData& d) override;
};

}  // namespace citrelle
