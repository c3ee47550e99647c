// The data item, the reading rule, firing order, the engine switch and containers.
#include <gtest/gtest.h>

#include <vector>

#include "core/container.h"
#include "core/data.h"
#include "core/element.h"
#include "tests/support/elements.h"
#include "tests/support/engine_fixture.h"

namespace citrelle {
namespace {

using test::Recorder;
using EngineOn = test::EngineTest;

TEST(Conversion, TableOfKinds) {
    struct Case {
        TData in;
        std::string text;
        std::int32_t integer;
        double real;
    };
    const Case cases[] = {
        {TData::of(-12), "-12", -12, -12.0},
        {TData::of("12abc"), "12abc", 12, 12.0},
        {TData::of(" 7"), " 7", 0, 7.0},
        {TData::of("+5"), "+5", 5, 5.0},
        {TData::of("1 234"), "1 234", 1, 1234.0},
        {TData::of("1.5e2"), "1.5e2", 1, 150.0},
        {TData::of("1.2.3"), "1.2.3", 1, 1.2},
        {TData::ofReal(2.5), "2.5", 2, 2.5},
        {TData::ofReal(3.5), "3.5", 4, 3.5},
        {TData::ofReal(-2.5), "-2.5", -2, -2.5},
        {TData::null(), "", 0, 0.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(toText(c.in), c.text);
        EXPECT_EQ(toInteger(c.in), c.integer);
        EXPECT_DOUBLE_EQ(toReal(c.in), c.real);
    }
}

TEST(TruthRule, OnlyIntegerZeroIsFalse) {
    EXPECT_FALSE(isTrue(TData::of(0)));
    EXPECT_TRUE(isTrue(TData::of(1)));
    EXPECT_TRUE(isTrue(TData::of("0")));
    EXPECT_TRUE(isTrue(TData::null()));
    EXPECT_TRUE(isTrue(TData::ofReal(0.0)));
}

TEST_F(EngineOn, ReadingRulePropertyThenJoinedInputThenConsumedFront) {
    DataInput unjoined;
    TData d = TData::of(5);
    d.append(TData::of("x"));
    // A set property wins over the item; nothing is consumed.
    EXPECT_EQ(readInteger(d, unjoined, 9), 9);
    EXPECT_EQ(d.integer, 5);
    // Values are taken front to back.
    EXPECT_EQ(readInteger(d, unjoined), 5);
    EXPECT_EQ(readText(d, unjoined), "x");
    EXPECT_TRUE(d.isNull());
    EXPECT_EQ(readText(d, unjoined), "");

    // A joined input wins over both.
    Recorder source;
    source.answer = TData::of(42);
    DataInput joined;
    link(joined, source);
    TData e = TData::of(1);
    EXPECT_EQ(readInteger(e, joined, 7), 42);
    EXPECT_EQ(e.integer, 1);
    // A joined input that answers Break falls back to the rule.
    source.answer = TData::breakItem();
    EXPECT_EQ(readInteger(e, joined), 1);
}

TEST_F(EngineOn, UnjoinedDataInputReadsBreak) {
    DataInput none;
    TData out = TData::of(3);
    read(none, out);
    EXPECT_TRUE(out.isBreak());
}

TEST(EngineSwitch, NothingFiresOrReadsWhileOff) {
    engine().reset();
    Recorder target;
    Output out;
    link(out, target);
    fireInt(out, 1);
    EXPECT_TRUE(target.seen.empty());
    DataInput in;
    link(in, target);
    target.answer = TData::of(5);
    TData item;
    read(in, item);
    EXPECT_TRUE(item.isNull());

    engine().start();
    fireInt(out, 1);
    EXPECT_EQ(target.seen.size(), 1u);
    engine().switchOff();
    fireInt(out, 1);
    EXPECT_EQ(target.seen.size(), 1u);
    engine().reset();
}

TEST(EngineStart, HandlersRunInRegistrationOrderAndLateOnesAtOnce) {
    engine().reset();
    std::vector<int> order;
    engine().registerStart([&] { order.push_back(1); });
    engine().registerStart([&] { order.push_back(2); });
    EXPECT_TRUE(order.empty());
    engine().start();
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
    engine().registerStart([&] { order.push_back(3); });
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
    engine().reset();
}

TEST_F(EngineOn, RunawayLoopIsCutAtTheDepthLimit) {
    Recorder a;
    link(a.out, a);  // a chain that fires itself forever
    fireInt(a.out, 1);
    EXPECT_TRUE(engine().overflowed());
    EXPECT_EQ(a.seen.size(), static_cast<std::size_t>(Engine::kMaxDepth));
    EXPECT_EQ(engine().depth, 0);
}

// A child that sends what enters input 0 back out of output 0 with its data
// output 0's value appended, and answers data output 0 from data input 0.
class EchoChild : public Container {
public:
    EchoChild() : Container(1, 1) {
        auto& probe = make<Recorder>();
        link(ports().outputs[0], probe);
        link(probe.out, ports(), 0);
        link(ports().dataInputs[0], ports(), 0);  // data output 0 := parent's data input 0
    }
};

class Parent : public Container {
public:
    MultiElement* host;
    Recorder* sink;
    Recorder* source;
    Parent() : Container(0, 0) {
        source = &make<Recorder>();
        source->answer = TData::of("from parent");
        sink = &make<Recorder>();
        host = &make<MultiElement>(1, 1);
        host->create<EchoChild>();
        link(host->outputs[0], *sink);
        link(host->dataInputs[0], *source);
    }
};

TEST_F(EngineOn, NestedContainerRoundTrip) {
    Parent root;
    TData d = TData::of(7);
    root.host->work(0, d);
    ASSERT_EQ(root.sink->seen.size(), 1u);
    EXPECT_EQ(root.sink->seen[0].second.integer, 7);
    // Parent reads the child's data output 0, which reads the parent's getter.
    TData out;
    root.host->get(0, out);
    EXPECT_EQ(out.text, "from parent");
    // An unjoined port yields Break.
    TData none;
    root.host->get(3, none);
    EXPECT_TRUE(none.isBreak());
}

}  // namespace
}  // namespace citrelle
