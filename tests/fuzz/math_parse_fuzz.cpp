// The expression parser: any expression ends in exactly one result or one
// error, and no error shows a box while the error output is joined.
#include <fuzzer/FuzzedDataProvider.h>

#include "core/kinds/math_parse.h"
#include "tests/fuzz/fuzz_support.h"

using namespace citrelle;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    fuzz::NoSideEffects shell;
    fuzz::RunningEngine running;
    THIMathParse math(3);
    math.ResultType = input.ConsumeBool() ? ResultKind::Real : ResultKind::Integer;
    const bool errorJoined = input.ConsumeBool();
    fuzz::Taker values[3];
    for (int k = 0; k < 3; ++k) {
        values[k].answer = TData::ofReal(input.ConsumeFloatingPoint<double>());
        link(math.values[k], values[k]);
    }
    math.Expression = input.ConsumeRemainingBytesAsString();

    fuzz::Taker result;
    fuzz::Taker error;
    link(math.result, result);
    if (errorJoined) link(math.error, error);
    TData d;
    math.work(0, d);
    const std::size_t outcomes = result.texts.size() + error.texts.size() + static_cast<std::size_t>(shell.boxes);
    fuzz::require(outcomes == 1, "one result or one error");
    for (const auto& e : error.texts) fuzz::require(e == "0" || e == "1", "an error is a syntax or a calculation error");
    return 0;
}
