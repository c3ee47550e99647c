// Elements that end by forwarding their item: same order of effects as direct
// calls, a flat stack along a chain, and the depth limit still in force.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "core/element.h"
#include "core/kinds/hub.h"
#include "tests/support/elements.h"
#include "tests/support/engine_fixture.h"

namespace citrelle {
namespace {

using test::EngineTest;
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

}  // namespace
}  // namespace citrelle
