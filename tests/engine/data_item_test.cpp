// Copying and moving data items: a copy equals its original field by field,
// leaves nothing behind of what the target held before, and shares nothing
// that a change to the copy could reach.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "core/data.h"
#include "core/streams.h"
#include "tests/support/elements.h"

namespace citrelle {
namespace {

using test::items;

// Every field of every value of the chain, front first.
std::string describe(const TData& d) {
    std::string out;
    // Follows the chain by its next pointers and ends each value with a semicolon, so the
    // descriptions of two chains can be joined into that of one. Streams and arrays show only
    // whether they are there, and a font shows only its name.
    for (const TData* p = &d; p; p = p->next.get()) {
        out += std::to_string(static_cast<int>(p->type)) + "|" + std::to_string(p->integer) + "|" + p->text + "|" +
               realToText(p->real) + "|" + (p->stream ? "stream" : "-") + "|" + (p->array ? "array" : "-") + "|" +
               (p->font ? p->font->name : "-") + ";";
    }
    return out;
}

class DataItemCopy : public ::testing::Test {
protected:
    MemoryStream stream;
    // A target full of values the copied item does not have.
    TData crowded() {
        // The fields are set by hand beside those of the font, so a copy that writes only the
        // fields of its own type leaves a trace: after copying a plain text, a surviving 99 would
        // show in describe.
        TData d = TData::ofFont({"Arial", 12, 1, 0xFF, 204});
        d.text = "old text";
        d.integer = 99;
        d.real = 1.25;
        d.stream = &stream;
        d.append(TData::of("old rest"));
        return d;
    }
    std::vector<std::pair<std::string, TData>> cases() {
        // The long text is here because long texts are shared between holders and short ones are
        // not. The stream item points at the fixture's member, so it must not outlive the test.
        return {
            {"null", TData::null()},
            {"integer", TData::of(5)},
            {"text", TData::of("текст")},
            {"long text", TData::of(std::string(300, 'x'))},
            {"real", TData::ofReal(2.5)},
            {"stream", TData::ofStream(&stream)},
            {"font", TData::ofFont({"Tahoma", 10, 2, 0x00FF00, 1})},
            {"chain", items({TData::of(1), TData::of("two"), TData::ofReal(3.5)})},
        };
    }
};

TEST_F(DataItemCopy, EveryWayOfCopyingOrMovingGivesTheOriginalAndNothingElse) {
    for (auto& [name, original] : cases()) {
        SCOPED_TRACE(name);
        // Taken before any copying and compared again at the end, which shows that no step changed
        // the original.
        const std::string expected = describe(original);

        TData constructed(original);
        EXPECT_EQ(describe(constructed), expected);

        TData assigned = crowded();
        assigned = original;
        EXPECT_EQ(describe(assigned), expected);

        // Moves start from a copy, since the original is still needed by the later steps.
        TData source(original);
        TData moved(std::move(source));
        EXPECT_EQ(describe(moved), expected);

        TData moveAssigned = crowded();
        TData source2(original);
        moveAssigned = std::move(source2);
        EXPECT_EQ(describe(moveAssigned), expected);

        // The front alone replaces the front value and keeps the target's rest.
        TData front = crowded();
        front.setFront(original);
        // The item from crowded() is a temporary that lives to the end of this statement, so its
        // rest can be read here.
        EXPECT_EQ(describe(front), describe(original.front()) + describe(*crowded().next));

        EXPECT_EQ(describe(original), expected);
    }
}

TEST_F(DataItemCopy, ChangingACopyLeavesTheOriginalAsItWas) {
    for (auto& [name, original] : cases()) {
        SCOPED_TRACE(name);
        const std::string expected = describe(original);
        TData copy = crowded();
        copy = original;
        copy.text += "!";
        copy.setInteger(7);
        // If the copy shared the values behind the front, "more" would turn up in the original's
        // chain too.
        copy.append(TData::of("more"));
        copy.consumeFront();
        EXPECT_EQ(describe(original), expected);
    }
}

TEST_F(DataItemCopy, ClearingOrConsumingLeavesNothingOfTheValuesDropped) {
    auto all = cases();
    all.emplace_back("crowded", crowded());
    for (auto& [name, original] : all) {
        SCOPED_TRACE(name);
        TData cleared(original);
        cleared.clear();
        EXPECT_EQ(describe(cleared), describe(TData()));

        TData consumed(original);
        consumed.consumeFront();
        // Consuming the front moves the next value into its place. For the crowded item only "old
        // rest" is left, without the font, 99 or stream; a single value leaves a default item.
        EXPECT_EQ(describe(consumed), original.next ? describe(*original.next) : describe(TData()));
    }
}

TEST_F(DataItemCopy, AnItemTakesAValueOfItsOwnChain) {
    TData d = items({TData::of("first"), TData::of("second"), TData::of(3)});
    // The source is part of the chain that the assignment drops, so it must be taken out before
    // the old values are freed. The move below has the same condition.
    d = *d.next;
    EXPECT_EQ(test::texts(d), (std::vector<std::string>{"second", "3"}));

    TData e = items({TData::of("first"), TData::of("second"), TData::of(3)});
    e = std::move(*e.next);
    EXPECT_EQ(test::texts(e), (std::vector<std::string>{"second", "3"}));

    TData self = items({TData::of("a"), TData::of("b")});
    const TData& same = self;
    // The source is the target itself: clearing the target before copying would lose both values.
    self = same;
    EXPECT_EQ(test::texts(self), (std::vector<std::string>{"a", "b"}));
}

}  // namespace
}  // namespace citrelle
