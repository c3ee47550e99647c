/*
 * Applies the chosen operation to two reals and sends the result out in the item it received.
 */
#include "core/kinds/math.h"

namespace citrelle {

void forwardNumber(const Output& out, TData& d, double value, ResultKind kind) {
    // As Integer, 2.5 goes out as 2 and 3.5 as 4.
    d = kind == ResultKind::Integer ? TData::of(roundHalfEven(value)) : TData::ofReal(value);
    forward(out, d);
}

void THIMath::work(std::uint16_t, TData& d) {
    double a = readReal(d, first, First);
    double b = readReal(d, second, Second);
    // Stays the result when Operation is none of the four cases.
    double r = Default;
    switch (Operation) {
    case Op::Add: r = a + b; break;
    case Op::Subtract: r = a - b; break;
    case Op::Multiply: r = a * b; break;
    case Op::Divide:
        if (b == 0.0) {
            d.clear();
            forward(error, d);
            return;
        }
        r = a / b;
        break;
    }
    forwardNumber(result, d, r, ResultType);
}

}  // namespace citrelle
