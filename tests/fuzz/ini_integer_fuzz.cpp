// The INI integer read (settings.ini's counters and sizes): any stored text
// reads as a number that the writer's text reads back as, and only the
// leading sign and digits count.
#include <cmath>

#include "core/ini_value.h"
#include "tests/fuzz/fuzz_support.h"

using namespace citrelle;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view stored = fuzz::bytesOf(data, size);

    const TData integer = iniValue(stored, IniValueType::Integer);
    fuzz::require(integer.type == DataType::Integer, "an Integer key reads as an integer");
    fuzz::require(iniValue(std::to_string(integer.integer), IniValueType::Integer).integer == integer.integer,
                  "the written integer reads back");

    const TData real = iniValue(stored, IniValueType::Real);
    fuzz::require(real.type == DataType::Real && real.real == std::trunc(real.real), "a Real key reads a whole number");
    if (std::fabs(real.real) <= 9007199254740992.0)
        fuzz::require(iniValue(decimalText(real.real), IniValueType::Real).real == real.real,
                      "the written count reads back");
    if (real.real >= -2147483648.0 && real.real <= 2147483647.0)
        fuzz::require(integer.integer == static_cast<std::int32_t>(real.real), "both types read the same number");

    std::size_t numberEnd = stored.starts_with('+') || stored.starts_with('-') ? 1 : 0;
    while (numberEnd < stored.size() && stored[numberEnd] >= '0' && stored[numberEnd] <= '9') ++numberEnd;
    fuzz::require(iniValue(stored.substr(0, numberEnd), IniValueType::Real).real == real.real,
                  "only the leading sign and digits count");
    return 0;
}
