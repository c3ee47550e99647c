// Elements that end by forwarding their item, or by returning the output it
// goes on through: same order of effects as direct calls, a flat stack along
// a chain, and the depth limit still in force.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "core/element.h"
#include "core/kinds/hub.h"
#include "core/kinds/memory.h"
#include "tests/support/elements.h"
#include "tests/support/engine_fixture.h"

namespace citrelle {
namespace {

using test::EngineTest;
using test::readOutput;
using test::Recorder;

// Logs its name and the incoming text, appends its name, and passes the item
// on; counts how many steps are running at once.
class Step : public Element {
public:
    Step(std::string name, std::vector<std::string>& log, bool forwards)
        : name_(std::move(name)), log_(log), forwards_(forwards) {}
    Output out;
    static inline int running = 0;
    static inline int mostRunning = 0;
    int depthSeen = 0;
    void work(std::uint16_t, TData& d) override {
        mostRunning = std::max(mostRunning, ++running);
        log_.push_back(name_ + ":" + toText(d));
        depthSeen = engine().depth;
        d.setText(toText(d) + name_);
        if (forwards_) {
            forward(out, d);
        } else {
            fire(out, d);
        }
        --running;
    }

private:
    std::string name_;
    std::vector<std::string>& log_;
    bool forwards_;
};

using Forwarding = EngineTest;

TEST_F(Forwarding, OrderOfEffectsIsThatOfDirectCalls) {
    for (bool forwards : {false, true}) {
        SCOPED_TRACE(forwards ? "forwarding" : "direct calls");
        std::vector<std::string> log;
        THIHub hub(2);
        Step a("a", log, forwards), b("b", log, forwards), c("c", log, forwards);
        Recorder end("end", &log);
        link(hub.outputs[0], a);
        link(a.out, b);
        link(b.out, end);
        link(hub.outputs[1], c);
        link(c.out, end);
        Output start;
        link(start, hub);
        fireText(start, "x");
        EXPECT_EQ(log, (std::vector<std::string>{"a:x", "b:xa", "end:xab", "c:x", "end:xc"}));
    }
}

TEST_F(Forwarding, AChainOfForwardingElementsDoesNotNest) {
    for (bool forwards : {false, true}) {
        SCOPED_TRACE(forwards ? "forwarding" : "direct calls");
        std::vector<std::string> log;
        std::vector<std::unique_ptr<Step>> chain;
        for (int i = 0; i < 50; ++i) chain.push_back(std::make_unique<Step>("", log, forwards));
        for (std::size_t i = 0; i + 1 < chain.size(); ++i) link(chain[i]->out, *chain[i + 1]);
        Step::mostRunning = 0;
        fireInt(chain.front()->out, 1);  // starts at the second step
        EXPECT_EQ(log.size(), 49u);
        EXPECT_EQ(Step::mostRunning, forwards ? 1 : 49);
        // Either way the depth counts every link of the chain.
        EXPECT_EQ(chain.back()->depthSeen, 49);
        EXPECT_EQ(engine().depth, 0);
    }
}

TEST_F(Forwarding, ForwardOutsideAFiringLoopFiresAtOnce) {
    std::vector<std::string> log;
    Step step("s", log, true);
    Recorder end;
    link(step.out, end);
    TData d = TData::of("x");
    step.work(0, d);  // called directly, not through a link
    ASSERT_EQ(end.seen.size(), 1u);
    EXPECT_EQ(end.last().text, "xs");
}

TEST_F(Forwarding, ALoopOfForwardingElementsIsCutAtTheDepthLimit) {
    std::vector<std::string> log;
    Step a("", log, true);
    link(a.out, a);
    fireInt(a.out, 1);
    EXPECT_TRUE(engine().overflowed());
    EXPECT_EQ(log.size(), static_cast<std::size_t>(Engine::kMaxDepth));
    EXPECT_EQ(engine().depth, 0);
}

// Hubs and memories return the output their item goes on through instead of
// forwarding it; between steps that forward, the chain still runs in a flat
// loop and counts every link. The first memory stores the item as it came (an
// integer inline, a text out of line), the later ones the steps' texts.
TEST_F(Forwarding, KindsThatReturnTheirOutputRunInTheSameFlatLoop) {
    for (const TData& item : {TData::of(1), TData::of("x")}) {
        SCOPED_TRACE(toText(item));
        std::vector<std::string> log;
        std::vector<std::unique_ptr<Element>> owned;
        std::vector<THIMemory*> memories;
        Step* last = nullptr;
        Output start;
        Output* tail = &start;
        auto append = [&](std::unique_ptr<Element> e, Output& next) {
            link(*tail, *e);
            tail = &next;
            owned.push_back(std::move(e));
        };
        for (int i = 0; i < 10; ++i) {
            auto hub = std::make_unique<THIHub>(1);
            Output& hubOut = hub->outputs[0];
            append(std::move(hub), hubOut);
            auto memory = std::make_unique<THIMemory>();
            memories.push_back(memory.get());
            Output& changed = memory->changed;
            append(std::move(memory), changed);
            auto step = std::make_unique<Step>("s", log, true);
            last = step.get();
            Output& stepOut = step->out;
            append(std::move(step), stepOut);
        }
        Step::mostRunning = 0;
        TData d = item;
        fire(start, d);
        ASSERT_EQ(log.size(), 10u);
        EXPECT_EQ(Step::mostRunning, 1);
        EXPECT_EQ(last->depthSeen, 30);
        EXPECT_EQ(engine().depth, 0);
        EXPECT_EQ(readOutput(*memories.front(), THIMemory::Get::value).type, item.type);
        EXPECT_EQ(toText(readOutput(*memories.back(), THIMemory::Get::value)), toText(item) + "sssssssss");
    }
}

// A loop through kinds that return their output is cut at the depth limit
// like any other, whichever kind closes it.
TEST_F(Forwarding, ALoopThroughKindsThatReturnTheirOutputIsCutAtTheDepthLimit) {
    for (int kinds : {1, 2, 3}) {
        SCOPED_TRACE(kinds);
        engine().reset();  // each case finds the engine not yet overflowed
        engine().start();
        std::vector<std::string> log;
        Step step("", log, true);
        THIHub hub(1);
        THIMemory memory;
        Output* back = &step.out;
        if (kinds >= 2) {
            link(*back, hub);
            back = &hub.outputs[0];
        }
        if (kinds == 3) {
            link(*back, memory);
            back = &memory.changed;
        }
        link(*back, step);
        fireInt(step.out, 1);
        EXPECT_TRUE(engine().overflowed());
        // The firing starts behind the step, which runs last in each round.
        EXPECT_EQ(log.size(), static_cast<std::size_t>(Engine::kMaxDepth / kinds));
        EXPECT_EQ(engine().depth, 0);
    }
}

// A step that fires a chain of its own before it forwards its item.
class FiresThenForwards : public Element {
public:
    Output inner;
    Output out;
    void work(std::uint16_t, TData& d) override {
        fireInt(inner, 0);
        forward(out, d);
    }
};

// A chain cut inside a work input leaves nothing handed over behind it: the
// work input's own item goes on to where it forwards it, once, or nowhere
// when that output is not joined; the cut chain does not run again.
TEST_F(Forwarding, AChainCutInsideAWorkInputLeavesTheOuterChainAsItWas) {
    for (bool joined : {true, false}) {
        SCOPED_TRACE(joined ? "joined" : "not joined");
        engine().reset();  // each case finds the engine not yet overflowed
        engine().start();
        std::vector<std::string> log;
        FiresThenForwards outer;
        Step runaway("", log, true);
        Recorder end;
        link(outer.inner, runaway);
        link(runaway.out, runaway);
        if (joined) link(outer.out, end);
        Output start;
        link(start, outer);
        fireInt(start, 7);
        EXPECT_TRUE(engine().overflowed());
        EXPECT_EQ(log.size(), static_cast<std::size_t>(Engine::kMaxDepth - 1));
        EXPECT_EQ(end.seenTexts(), joined ? std::vector<std::string>{"7"} : std::vector<std::string>{});
        EXPECT_EQ(engine().depth, 0);
    }
}

}  // namespace
}  // namespace citrelle
