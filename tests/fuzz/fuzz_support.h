// What the fuzz targets share: a stop that names a broken property, and the
// stand-ins for the rest of a scheme around the element under test.
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "core/container.h"
#include "core/element.h"
#include "core/side_effects.h"

namespace citrelle::fuzz {

// Stops the run (libFuzzer saves the input) when a property does not hold.
inline void require(bool holds, const char* property) {
    if (holds) return;
    std::fprintf(stderr, "property broken: %s\n", property);
    std::abort();
}

inline std::string_view bytesOf(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

// The engine switched on for one input, and put back after it.
class RunningEngine {
public:
    RunningEngine() {
        engine().reset();
        engine().start();
    }
    ~RunningEngine() { engine().reset(); }
    RunningEngine(const RunningEngine&) = delete;
    RunningEngine& operator=(const RunningEngine&) = delete;
};

// Takes every item that reaches it as text; answers `answer` as a data source.
class Taker : public Element {
public:
    TData answer;
    std::vector<std::string> texts;

    void work(std::uint16_t, TData& d) override { texts.push_back(toText(d)); }
    void get(std::uint16_t, TData& out) override { out = answer; }
};

// A container kind in its host, kept for the whole run as the program keeps
// one: a taker on each output, a source behind each data input it reads.
template <class Kind>
class Hosted {
public:
    Hosted() {
        host.create<Kind>();
        for (std::size_t i = 0; i < outputs.size(); ++i) link(host.outputs[i], outputs[i]);
        for (std::size_t i = 0; i < reads.size(); ++i) link(host.dataInputs[i], reads[i]);
    }
    // Runs work input `input` with `d` after forgetting what the outputs took.
    void run(std::uint16_t input, TData d = {}) {
        for (auto& taker : outputs) taker.texts.clear();
        host.work(input, d);
    }

    MultiElement host{hostFor<Kind>};
    std::array<Taker, HostOf<Kind>::outputs> outputs;
    std::array<Taker, HostOf<Kind>::dataInputs> reads;
};

// Side effects that show and open nothing, keeping what would have been opened.
class NoSideEffects : public SideEffects {
public:
    NoSideEffects() { installSideEffects(this); }
    ~NoSideEffects() override { installSideEffects(nullptr); }
    NoSideEffects(const NoSideEffects&) = delete;
    NoSideEffects& operator=(const NoSideEffects&) = delete;

    std::vector<std::string> opened;
    int boxes = 0;

    int messageBox(std::uintptr_t, const std::string&, const std::string&, unsigned flags) override {
        ++boxes;
        return firstButtonAnswer(flags);
    }
    void shellOpen(const std::string& target) override { opened.push_back(target); }
    std::optional<std::string> saveDialog(const SaveDialogRequest&) override { return std::nullopt; }
    std::optional<FontInfo> fontDialog(std::uintptr_t, const FontInfo&) override { return std::nullopt; }
};

}  // namespace citrelle::fuzz
