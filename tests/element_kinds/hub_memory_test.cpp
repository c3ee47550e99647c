// Hub, do-data, get-data, memory and index-to-channel: copies, the reading
// rule as each uses it, and the engine switch.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/kinds/do_data.h"
#include "core/kinds/format_str.h"
#include "core/kinds/get_data.h"
#include "core/kinds/hub.h"
#include "core/kinds/index_to_chanel.h"
#include "core/kinds/memory.h"
#include "tests/support/elements.h"
#include "tests/support/engine_fixture.h"

namespace citrelle {
namespace {

using test::EngineTest;
using test::items;
using test::Recorder;
using test::Source;
using test::texts;

using HubTest = EngineTest;

TEST_F(HubTest, EveryBranchGetsTheItemAsItArrivedWhateverEarlierBranchesDid) {
    std::vector<std::string> log;
    THIHub hub(4);
    Recorder consumer("a", &log), rewriter("b", &log), third("c", &log);
    // The first branch consumes the front value as a reader would, the second rewrites the item.
    consumer.onWork = [](std::uint16_t, TData& d) { d.consumeFront(); };
    rewriter.onWork = [](std::uint16_t, TData& d) { d = TData::of("rewritten"); };
    link(hub.outputs[0], consumer);
    link(hub.outputs[1], rewriter);
    // Output 2 stays empty and is skipped.
    link(hub.outputs[3], third);

    TData d = items({TData::of(5), TData::of("x")});
    hub.work(7, d);  // any input does the same

    EXPECT_EQ(log, (std::vector<std::string>{"a:5", "b:5", "c:5"}));
    EXPECT_EQ(texts(third.last()), (std::vector<std::string>{"5", "x"}));
    EXPECT_EQ(texts(d), (std::vector<std::string>{"5", "x"}));
}

TEST_F(HubTest, EachBranchRunsToCompletionBeforeTheNext) {
    std::vector<std::string> log;
    THIHub outer(2), inner(2);
    Recorder a("a", &log), b("b", &log), c("c", &log);
    link(outer.outputs[0], inner);
    link(inner.outputs[0], a);
    link(inner.outputs[1], b);
    link(outer.outputs[1], c);
    Output start;
    link(start, outer);
    fireInt(start, 1);
    EXPECT_EQ(log, (std::vector<std::string>{"a:1", "b:1", "c:1"}));
}

TEST_F(HubTest, OnlyJoinedOutputsFireEachWithTheItemAsItArrived) {
    // How many outputs the hub has (a few live in the hub itself, more in a
    // block of their own) and which are joined; every branch appends to the
    // text in place and consumes the item, as far as it can reach. A long
    // text is shared by the copies until one writes, a short one is not.
    struct Case {
        int outputs;
        std::vector<int> joined;
    };
    const std::vector<Case> cases = {{4, {0}}, {4, {3}}, {4, {1, 2}}, {4, {0, 3}}, {4, {0, 1, 2}}, {4, {}},
                                     {9, {8}}, {9, {0, 4, 8}}, {9, {2, 7}}};
    for (const std::string& text : {std::string("x"), std::string(100, 'x')})
    for (const auto& [outputs, joined] : cases) {
        SCOPED_TRACE(std::to_string(outputs) + " " + ::testing::PrintToString(joined) + " " +
                     std::to_string(text.size()));
        std::vector<std::string> log;
        THIHub hub(outputs);
        std::vector<std::unique_ptr<Recorder>> branches;
        for (int i : joined) {
            branches.push_back(std::make_unique<Recorder>(std::to_string(i), &log));
            branches.back()->onWork = [](std::uint16_t, TData& d) {
                d.text += "!";
                d.consumeFront();
            };
            link(hub.outputs[i], *branches.back());
        }
        TData d = items({TData::of(text), TData::of(2)});
        hub.work(0, d);
        std::vector<std::string> expected;
        for (int i : joined) expected.push_back(std::to_string(i) + ":" + text);
        EXPECT_EQ(log, expected);
        for (const auto& branch : branches) EXPECT_EQ(texts(branch->last()), (std::vector<std::string>{text, "2"}));
    }
}

using DoDataTest = EngineTest;

TEST_F(DoDataTest, SendsTheJoinedValueThenThePropertyThenNullNeverTheIncomingItem) {
    THIDoData doData;
    Recorder out;
    link(doData.out, out);

    TData d = TData::of(5);
    doData.work(0, d);
    EXPECT_TRUE(out.last().isNull());

    doData.Value = TData::of(1);
    d = TData::of(5);
    doData.work(0, d);
    EXPECT_EQ(out.last().type, DataType::Integer);
    EXPECT_EQ(out.last().integer, 1);

    Source source(TData::of("joined"));
    link(doData.value, source);
    d = items({TData::of(5), TData::of(6)});
    doData.work(0, d);
    EXPECT_EQ(texts(out.last()), (std::vector<std::string>{"joined"}));

    // A joined input that answers Break falls back to the property.
    source.answer = TData::breakItem();
    doData.work(0, d);
    EXPECT_EQ(out.last().integer, 1);
}

using GetDataTest = EngineTest;

TEST_F(GetDataTest, EveryDataOutputAnswersTheSourceOrBreak) {
    THIGetData getData;
    TData out;
    getData.get(0, out);
    EXPECT_TRUE(out.isBreak());

    Source source(TData::of("shared"));
    link(getData.source, source);
    for (std::uint16_t port : {0, 1, 8}) {
        TData o;
        getData.get(port, o);
        EXPECT_EQ(o.text, "shared");
    }
    EXPECT_EQ(source.reads.size(), 3u);
}

using MemoryTest = EngineTest;

TEST_F(MemoryTest, StartsAsInitialStoresTheFrontValueAndResetsToInitial) {
    THIMemory memory;
    Recorder changed;
    link(memory.changed, changed);

    TData v;
    memory.get(THIMemory::Get::value, v);
    EXPECT_TRUE(v.isNull());  // Initial unset

    memory.Initial = TData::of("2.0");
    memory.get(THIMemory::Get::value, v);
    EXPECT_EQ(v.text, "2.0");

    TData d = items({TData::of("text"), TData::of(9)});
    memory.work(THIMemory::In::store, d);
    EXPECT_EQ(texts(changed.last()), (std::vector<std::string>{"text"}));  // the front value only
    memory.get(THIMemory::Get::value, v);
    EXPECT_EQ(v.text, "text");

    memory.work(THIMemory::In::reset, d);
    EXPECT_EQ(changed.last().text, "2.0");
    memory.get(THIMemory::Get::value, v);
    EXPECT_EQ(v.text, "2.0");
}

TEST_F(MemoryTest, EachStoreReplacesTheWholeValueWhateverTheValueBefore) {
    // One memory stores these items in turn: numbers, short and long texts, a
    // font, with and without further values. After each, the stored value
    // and the item passed on are the front value alone, with nothing left
    // from the value before.
    const std::string longText(100, 'l');
    const std::vector<TData> stores = {
        TData::of(1),
        TData::of(longText),
        items({TData::of(2), TData::of("rest")}),
        TData::of("s"),
        TData::ofFont({"Tahoma", 10, 2, 0x00FF00, 1}),
        TData::ofReal(2.5),
        items({TData::of(longText), TData::of(3)}),
        TData::of(4),
    };
    THIMemory memory;
    Recorder changed;
    link(memory.changed, changed);
    for (const TData& store : stores) {
        const TData expected = store.front();
        SCOPED_TRACE(toText(expected));
        TData d = store;
        memory.work(THIMemory::In::store, d);
        TData v;
        memory.get(THIMemory::Get::value, v);
        for (const TData* seen : {&std::as_const(v), &changed.last()}) {
            EXPECT_EQ(seen->type, expected.type);
            EXPECT_EQ(seen->integer, expected.integer);
            EXPECT_EQ(seen->real, expected.real);
            EXPECT_EQ(seen->text, expected.text);
            EXPECT_EQ(seen->font == nullptr, expected.font == nullptr);
            EXPECT_EQ(seen->next, nullptr);
        }
    }
}

TEST_F(MemoryTest, AJoinedSourceWinsAndCopiesShareNothingWithTheStoredValue) {
    THIMemory memory;
    Source source(TData::of(10));
    link(memory.source, source);
    Recorder changed;
    changed.onWork = [](std::uint16_t, TData& d) { d = TData::of("rewritten"); };
    link(memory.changed, changed);

    TData d = TData::of(5);
    memory.work(THIMemory::In::store, d);
    EXPECT_EQ(changed.last().integer, 10);

    TData v;
    memory.get(THIMemory::Get::value, v);
    EXPECT_EQ(v.integer, 10);  // the rewriting branch did not touch it
    v.setText("changed by a reader");
    TData again;
    memory.get(THIMemory::Get::value, again);
    EXPECT_EQ(again.type, DataType::Integer);
    EXPECT_EQ(again.integer, 10);
}

TEST_F(MemoryTest, WhatTheChangedBranchDoesToItsItemNeverReachesTheStoredValue) {
    struct Case {
        const char* name;
        std::function<void(TData&)> change;
    };
    const Case cases[] = {
        {"text changed in place", [](TData& d) { d.text += " changed"; }},
        {"item consumed", [](TData& d) { d.consumeFront(); }},
        {"item rewritten", [](TData& d) { d = TData::of(7); }},
        {"value appended", [](TData& d) { d.append(TData::of("more")); }},
    };
    // A long text is shared by the stored value and the copies until one writes.
    for (const std::string& stored : {std::string("stored"), "stored" + std::string(100, '.')})
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + std::to_string(stored.size()));
        THIMemory memory;
        Recorder changed;
        changed.onWork = [&](std::uint16_t, TData& d) { c.change(d); };
        link(memory.changed, changed);

        TData d = items({TData::of(stored), TData::of(2)});
        memory.work(THIMemory::In::store, d);
        EXPECT_EQ(texts(changed.last()), (std::vector<std::string>{stored}));

        TData v;
        memory.get(THIMemory::Get::value, v);
        EXPECT_EQ(texts(v), (std::vector<std::string>{stored}));
        // Nor does what a reader does to its copy.
        c.change(v);
        TData again;
        memory.get(THIMemory::Get::value, again);
        EXPECT_EQ(texts(again), (std::vector<std::string>{stored}));
    }
}

using IndexToChanelTest = EngineTest;

TEST_F(IndexToChanelTest, FiresOnlyTheOutputInRange) {
    THIIndexToChanel dispatch(3);
    Recorder outs[3];
    for (int i = 0; i < 3; ++i) link(dispatch.outputs[i], outs[i]);

    for (std::int32_t idx : {-1, 3, 100}) {
        TData d = TData::of(idx);
        dispatch.work(0, d);
    }
    for (auto& r : outs) EXPECT_TRUE(r.seen.empty());

    // A single incoming value is the index; the value sent is NULL.
    TData d = TData::of(2);
    dispatch.work(0, d);
    ASSERT_EQ(outs[2].seen.size(), 1u);
    EXPECT_TRUE(outs[2].last().isNull());

    // Two values: the index first, then the value.
    d = items({TData::of(1), TData::of("v")});
    dispatch.work(0, d);
    EXPECT_EQ(outs[1].last().text, "v");

    // A text index converts; a set Value wins over the item.
    dispatch.Value = TData::of("property");
    d = items({TData::of("0"), TData::of("v")});
    dispatch.work(0, d);
    EXPECT_EQ(outs[0].last().text, "property");

    // A joined index wins: the item's front becomes the value.
    Source index(TData::of(2));
    link(dispatch.index, index);
    dispatch.Value = {};
    d = TData::of("carried");
    dispatch.work(0, d);
    EXPECT_EQ(outs[2].last().text, "carried");
}

// A chain of the generic kinds fired through a link.
struct SmallScheme {
    Output start;
    THIHub hub{2};
    THIMemory memory;
    THIFormatStr format{1};
    Recorder sink;
    SmallScheme() {
        format.Mask = "<%1>";
        link(start, hub);
        link(hub.outputs[0], memory, THIMemory::In::store);
        link(hub.outputs[1], format);
        link(format.result, sink);
    }
};

TEST(EngineSwitchKinds, NothingRunsBeforeStartOrAfterClose) {
    engine().reset();
    SmallScheme s;
    fireInt(s.start, 1);
    EXPECT_TRUE(s.sink.seen.empty());
    TData v;
    s.memory.get(THIMemory::Get::value, v);
    EXPECT_TRUE(v.isNull());

    // Reads through links do nothing either: the item stays as it was.
    DataInput reader;
    link(reader, s.memory, THIMemory::Get::value);
    TData item = TData::of("unchanged");
    read(reader, item);
    EXPECT_EQ(item.text, "unchanged");

    engine().start();
    fireInt(s.start, 1);
    ASSERT_EQ(s.sink.seen.size(), 1u);
    EXPECT_EQ(s.sink.last().text, "<1>");

    engine().switchOff();
    fireInt(s.start, 2);
    EXPECT_EQ(s.sink.seen.size(), 1u);
    s.memory.get(THIMemory::Get::value, v);
    EXPECT_EQ(v.integer, 1);
    engine().reset();
}

}  // namespace
}  // namespace citrelle
