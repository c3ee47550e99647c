#include "core/kinds/math.h"

namespace citrelle {

void fireNumber(const Output& out, double value, ResultKind kind) {
    if (!out.joined()) return;
    TData d = kind == ResultKind::Integer ? TData::of(roundHalfEven(value)) : TData::ofReal(value);
    fire(out, d);
}

void THIMath::work(std::uint16_t, TData& d) {
    double a = readReal(d, first, First);
    double b = readReal(d, second, Second);
    double r = Default;
    switch (Operation) {
    case Op::Add: r = a + b; break;
    case Op::Subtract: r = a - b; break;
    case Op::Multiply: r = a * b; break;
    case Op::Divide:
        if (b == 0.0) {
            fireNull(error);
            return;
        }
        r = a / b;
        break;
    }
    fireNumber(result, r, ResultType);
}

}  // namespace citrelle
