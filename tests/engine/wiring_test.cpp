// The wiring helpers: what each shape makes fire, and in which order.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/container.h"
#include "core/wiring.h"
#include "tests/support/elements.h"
#include "tests/support/engine_fixture.h"

namespace citrelle {
namespace {

using EngineRunning = test::EngineTest;
using test::Recorder;
using test::Source;

// A container whose wiring the test writes through a Wiring, and whose
// recorders log every item that reaches them, in order.
class Scheme : public Container {
public:
    Scheme() : Container(0, 0) {}
    // Every recorder writes to the one log, so a test compares the order across targets as well as
    // what each one got.
    Recorder& recorder(const std::string& name) { return make<Recorder>(name, &log); }
    Source& source(TData answer) { return make<Source>(std::move(answer)); }

    Wiring wire{*this};
    std::vector<std::string> log;
};

class WiringTest : public EngineRunning {
protected:
    // An item passed on unchanged shows up in the log as "in".
    void send(Element& element, TData d = TData::of("in")) { element.work(0, d); }
    Scheme scheme;
    // Binds to a member of scheme, so it must stay declared after it.
    Wiring& wire = scheme.wire;
};

TEST_F(WiringTest, FanOutFiresItsTargetsInTheOrderListed) {
    auto& hub = wire.fanOut({
        wire.sendInt(7, scheme.recorder("int")),
        scheme.recorder("item"),
        Port::none(),
        wire.sendText("fixed", scheme.recorder("text")),
        wire.sendValueOf(scheme.source(TData::of("read")), scheme.recorder("value")),
    });
    // An empty port keeps its place: five targets give five outputs, and the one at index 2 is
    // joined to nothing.
    ASSERT_EQ(hub.outputs.size(), 5u);
    EXPECT_FALSE(hub.outputs[2].joined());
    send(hub);
    EXPECT_EQ(scheme.log, (std::vector<std::string>{"int:7", "item:in", "text:fixed", "value:read"}));
}

TEST_F(WiringTest, DispatchFiresTheTargetTheIndexChooses) {
    // Index 1 chooses the empty port and 3 lies past the last target; both must fire nothing,
    // which leaves "2:v" and "0:v" in the order sent.
    auto& dispatcher = wire.dispatch({scheme.recorder("0"), Port::none(), scheme.recorder("2")});
    // The index, then the value sent on.
    for (std::int32_t index : {2, 1, 0, 3}) send(dispatcher, test::items({TData::of(index), TData::of("v")}));
    EXPECT_EQ(scheme.log, (std::vector<std::string>{"2:v", "0:v"}));
}

TEST_F(WiringTest, WhenZeroLetsTheItemThroughOnlyForZero) {
    struct Case {
        TData read;  // NULL: the item itself is compared
        TData item;
        bool through;
    };
    const Case cases[] = {
        {TData(), TData::of(0), true},
        {TData(), TData::of(1), false},
        {TData::of(0), TData::of("x"), true},
        {TData::of(1), TData::of("x"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(toText(c.read) + " / " + toText(c.item));
        scheme.log.clear();
        // With an empty source port whenZero compares the item itself; otherwise the value read
        // from the source decides and the item "x" does not count.
        const Port source = c.read.isNull() ? Port::none() : Port(scheme.source(c.read));
        send(*wire.whenZero(source, scheme.recorder("then")).element(), c.item);
        EXPECT_EQ(scheme.log.size(), c.through ? 1u : 0u);
    }
}

TEST_F(WiringTest, ReplaceChainAppliesTheReplacementsInOrder) {
    Output start;
    // The second step works on the result of the first: "ab" becomes "bb", then "cc". The other
    // order would give "bc".
    const Replacement steps[] = {{"a", "b"}, {"b", "c"}};
    link(wire.replaceChain(start, steps), scheme.recorder("out"));
    TData text = TData::of("ab");
    fire(start, text);
    EXPECT_EQ(scheme.log, std::vector<std::string>{"out:cc"});
}

}  // namespace
}  // namespace citrelle
