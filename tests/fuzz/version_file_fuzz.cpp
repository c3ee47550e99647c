// The update check's version file: any file with three ">" comes apart into
// fields that give the file back, and the message holds the fields once each,
// whatever tags they carry; a file with fewer goes no further.
#include <algorithm>
#include <cstring>

#include "core/container.h"
#include "core/kinds/format_str.h"
#include "core/kinds/memory.h"
#include "panels/version_file.h"
#include "tests/fuzz/fuzz_support.h"

using namespace citrelle;

namespace {

// Keeps the version file's splitting and the update message wired together in one container.
// Firing output 0 sends a file through the splits into the field memories and on to complete;
// working fill then builds the message from those memories and the running version. The fuzz
// target checks complete first, and goes on to the fields and the message only for a file with
// enough separators.
class VersionReading : public Container {
public:
    VersionReading()
        : Container(1, 0),
          fields(wireVersionSplits(wire, ports().outputs[0], complete)),
          fill(wireUpdateMessage(wire, fields, running)) {
        running.Initial = TData::of(kRunningVersion);
        link(fill.result, message);
    }
    void read(std::string file) {
        TData d = TData::of(std::move(file));
        fire(ports().outputs[0], d);
    }
    // Gives an empty string unless the fill sends exactly one message.
    std::string showMessage() {
        message.texts.clear();
        TData tick;
        fill.work(0, tick);
        return message.texts.size() == 1 ? message.texts[0] : std::string();
    }
    static std::string value(THIMemory& memory) {
        TData v;
        memory.get(THIMemory::Get::value, v);
        return toText(v);
    }

    // Members are built in this order, whatever the constructor's list says: wire, complete and
    // running must come before fields and fill, whose initializers use them.
    Wiring wire{*this};
    fuzz::Taker complete;
    fuzz::Taker message;
    THIMemory running;
    VersionFields fields;
    THIFormatStr& fill;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view file = fuzz::bytesOf(data, size);
    fuzz::RunningEngine running;
    static VersionReading reading;
    // The wiring outlives each input and its taker keeps adding texts, so the last input's signal
    // has to be dropped before the count below.
    reading.complete.texts.clear();
    reading.read(std::string(file));

    const bool threeSeparators = std::count(file.begin(), file.end(), '>') >= 3;
    fuzz::require(reading.complete.texts.size() == (threeSeparators ? 1u : 0u),
                  "the reading completes exactly when the file has three separators");
    if (!threeSeparators) return 0;

    const VersionFields& f = reading.fields;
    const std::string size_ = VersionReading::value(f.size);
    const std::string version = VersionReading::value(f.version);
    const std::string address = VersionReading::value(f.address);
    const std::string whatsNew = VersionReading::value(f.whatsNew);
    for (const auto* field : {&size_, &version, &address})
        fuzz::require(field->find('>') == std::string::npos, "a field before what is new holds no separator");
    // Separators after the third belong to the last field: "1>2>a>b>c" gives 1, 2, a and "b>c".
    fuzz::require(size_ + ">" + version + ">" + address + ">" + whatsNew == file, "the fields give the file back");

    // Each tag of the mask is filled once, and nothing a field brings is filled.
    const std::size_t tags = 5 * 2;
    const std::string message = reading.showMessage();
    // The five two-character tags give way to their values: a 50-character mask with 23 characters
    // of values makes 50 - 10 + 23 = 63. A tag inside a field must stay as text, because filling
    // it too would normally change this length.
    fuzz::require(message.size() == std::strlen(kUpdateMessageMask) - tags + size_.size() + version.size() +
                                        std::strlen(kRunningVersion) + address.size() + whatsNew.size(),
                  "the message holds each field once");
    return 0;
}
