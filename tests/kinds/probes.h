// Elements and side effects that record what reaches them, for the kind tests.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/element.h"
#include "core/side_effects.h"

namespace citrelle::testing {

// Records every item that reaches it; may consume the item's front value
// (as a reader would) or rewrite it, to show that the sender is unaffected.
class Recorder : public Element {
public:
    enum class Then { Keep, Consume, Rewrite };

    explicit Recorder(std::string name = {}, std::vector<std::string>* log = nullptr)
        : name_(std::move(name)), log_(log) {}

    std::vector<TData> items;
    Then then = Then::Keep;

    void work(std::uint16_t, TData& d) override {
        items.push_back(d);
        if (log_) log_->push_back(name_ + ":" + toText(d));
        if (then == Then::Consume) d.consumeFront();
        if (then == Then::Rewrite) d = TData::of("rewritten");
    }

    const TData& last() const { return items.back(); }

private:
    std::string name_;
    std::vector<std::string>* log_;
};

// Answers a set value on every data output and counts the reads.
class Source : public Element {
public:
    explicit Source(TData answer = {}) : answer(std::move(answer)) {}
    TData answer;
    int reads = 0;
    void get(std::uint16_t, TData& out) override {
        ++reads;
        out = answer;
    }
};

struct MessageBoxCall {
    std::string text;
    std::string caption;
    unsigned flags;
};

class RecordingSideEffects : public SideEffects {
public:
    std::vector<MessageBoxCall> boxes;
    int messageBox(std::uintptr_t, const std::string& text, const std::string& caption,
                   unsigned flags) override {
        boxes.push_back({text, caption, flags});
        return mb::IdOk;
    }
    void shellOpen(const std::string&) override {}
    std::optional<std::string> saveDialog(const SaveDialogRequest&) override { return std::nullopt; }
    std::optional<FontInfo> fontDialog(std::uintptr_t, const FontInfo&) override { return std::nullopt; }
};

// The engine switched on for the test, and back to its initial state after.
struct EngineRunning : ::testing::Test {
    void SetUp() override {
        engine().reset();
        engine().start();
    }
    void TearDown() override { engine().reset(); }
};

// A multi-value item made of `values`, front first.
inline TData items(std::initializer_list<TData> values) {
    TData d;
    bool first = true;
    for (const TData& v : values) {
        if (first) {
            d = v;
            first = false;
        } else {
            d.append(v);
        }
    }
    return d;
}

// The values of a multi-value item as texts, front first.
inline std::vector<std::string> texts(const TData& d) {
    std::vector<std::string> out;
    for (const TData* p = &d; p; p = p->next.get()) out.push_back(toText(*p));
    return out;
}

}  // namespace citrelle::testing
