// If-else relations and the NULL rule, math rounding and division by zero,
// and the math-parse forms and errors.
#include <gtest/gtest.h>

#include "core/kinds/if_else.h"
#include "core/kinds/math.h"
#include "core/kinds/math_parse.h"
#include "core/kinds/memory.h"
#include "core/streams.h"
#include "tests/support/elements.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/recording_side_effects.h"

namespace citrelle {
namespace {

using test::EngineTest;
using test::items;
using test::RecordingSideEffects;
using test::Recorder;
using test::Source;
using test::texts;

using R = THIIf_else::Relation;

TEST(IfElseCompare, RelationsByTheKindOfTheFirstValue) {
    // The stream rows below hold this object's address, so it is declared ahead of the table and
    // outlives the loop that reads it.
    MemoryStream stream;
    struct Case {
        TData a, b;
        R relation;
        bool holds;
    };
    // The kind of the first value picks the comparison, so swapping the two sides can change the
    // answer: 0 against NULL is Equal, NULL against 0 is not. In the same way integer 3 meets 2.5
    // as 2, while real 2.5 meets integer 2 unrounded and is Greater.
    const Case cases[] = {
        // NULL holds exactly when the other is NULL too, whatever the relation.
        {TData::null(), TData::null(), R::NotEqual, true},
        {TData::null(), TData::null(), R::Less, true},
        {TData::null(), TData::of(0), R::Equal, false},
        {TData::null(), TData::of(""), R::Equal, false},
        // A NULL second reads as 0 or empty text.
        {TData::of(0), TData::null(), R::Equal, true},
        {TData::of(""), TData::null(), R::Equal, true},
        // Integers: the second converts to an integer.
        {TData::of(5), TData::of("5"), R::Equal, true},
        {TData::of(12), TData::of("12abc"), R::Equal, true},
        {TData::of(1001), TData::of(1000), R::Greater, true},
        {TData::of(1000), TData::of(1000), R::Greater, false},
        {TData::of(1000), TData::of(1000), R::GreaterOrEqual, true},
        {TData::of(-1), TData::of(0), R::LessOrEqual, true},
        {TData::of(3), TData::ofReal(2.5), R::Equal, false},  // 2.5 rounds to 2
        {TData::of(2), TData::ofReal(2.5), R::Equal, true},
        // Reals compare as reals.
        {TData::ofReal(2.5), TData::of(2), R::Greater, true},
        {TData::ofReal(2.0), TData::of("2.0"), R::Equal, true},
        // Texts: equality is exact, orderings fold a-z only, a prefix is smaller.
        {TData::of("abc"), TData::of("ABC"), R::Equal, false},
        {TData::of("abc"), TData::of("ABC"), R::NotEqual, true},
        {TData::of("abc"), TData::of("ABC"), R::LessOrEqual, true},
        {TData::of("abc"), TData::of("ABC"), R::GreaterOrEqual, true},
        {TData::of("abc"), TData::of("ABD"), R::Less, true},
        {TData::of("ab"), TData::of("abc"), R::Less, true},
        {TData::of("ab"), TData::of("AB"), R::Less, false},
        {TData::of("б"), TData::of("Б"), R::GreaterOrEqual, true},  // not folded: 0xE1 > 0xC1
        {TData::of("б"), TData::of("Б"), R::LessOrEqual, false},
        {TData::of("я"), TData::of("z"), R::Greater, true},  // bytes compare unsigned
        {TData::of("10"), TData::of(9), R::Less, true},      // as text, not as numbers
        {TData::of("---->"), TData::of("---->"), R::Equal, true},
        // Any other kind never holds.
        {TData::ofStream(&stream), TData::ofStream(&stream), R::Equal, false},
        {TData::ofStream(&stream), TData::null(), R::NotEqual, false},
    };
    for (const auto& c : cases) {
        // A stream turns into empty text, so a failing stream row is told apart by the relation's
        // number in the trace.
        SCOPED_TRACE(toText(c.a) + " " + std::to_string(static_cast<int>(c.relation)) + " " + toText(c.b));
        EXPECT_EQ(compareItems(c.a, c.b, c.relation), c.holds);
    }
}

using IfElseTest = EngineTest;

// With Second set and first joined, neither operand has to come from the item, so both of its
// values must still be there on the way out. Type keeps its default, which has to be a relation
// that holds for 0 against 0.
TEST_F(IfElseTest, FiresWithTheItemAsItArrived) {
    THIIf_else ifElse;
    ifElse.Second = TData::of(0);
    Source first(TData::of(0));
    link(ifElse.first, first);
    Recorder yes, no;
    link(ifElse.yes, yes);
    link(ifElse.no, no);

    // Had either operand been taken from the item, "kept" would be gone from what arrives at yes.
    TData d = items({TData::of("kept"), TData::of(2)});
    ifElse.work(0, d);
    // The assert ends the test here when nothing arrived, since last() below needs a recorded
    // item.
    ASSERT_EQ(yes.seen.size(), 1u);
    EXPECT_TRUE(no.seen.empty());
    EXPECT_EQ(texts(yes.last()), (std::vector<std::string>{"kept", "2"}));
}

// Neither operand is set or joined here, so the item supplies them in order: 3 then 2 is Greater
// and fires yes, 2 then 3 fires no. Reading them in the reverse order would swap the two outputs.
TEST_F(IfElseTest, ReadsFirstThenSecondFromTheItemWhenUnset) {
    THIIf_else ifElse;
    ifElse.Type = R::Greater;
    Recorder yes, no;
    link(ifElse.yes, yes);
    link(ifElse.no, no);

    TData d = items({TData::of(3), TData::of(2)});
    ifElse.work(0, d);
    EXPECT_EQ(yes.seen.size(), 1u);
    // The item is built anew before each call because work takes it by reference and draws its
    // operands from it.
    d = items({TData::of(2), TData::of(3)});
    ifElse.work(0, d);
    EXPECT_EQ(no.seen.size(), 1u);

    // Second set: only the first comes from the item, so a NULL first is NULL.
    ifElse.Second = TData::of(1000);
    // The trailing 0 tells the two sources apart: 999 against the set 1000 is not Greater, but 999
    // against 0 would be and would fire yes. The counts on no add up over the calls, so this one
    // brings it to 2.
    d = items({TData::of(999), TData::of(0)});
    ifElse.work(0, d);
    EXPECT_EQ(no.seen.size(), 2u);
    d = TData::null();
    ifElse.Type = R::NotEqual;
    ifElse.work(0, d);
    EXPECT_EQ(no.seen.size(), 3u);  // NULL against 1000 never holds
}

using MathTest = EngineTest;

TEST_F(MathTest, OperationsAndRounding) {
    using Op = THIMath::Op;
    struct Case {
        Op op;
        double second;
        ResultKind kind;
        TData incoming;
        TData expected;
    };
    // An Integer result rounds ties to the even neighbour: 1536/1024 is 1.5 and gives 2, 2560/1024
    // is 2.5 and also gives 2, 512/1024 is 0.5 and gives 0. The 2560 and 512 rows rule out
    // rounding halves away from zero. The "2.5" row shows that text is read as a real before the
    // operation: 2.5 * 4 is 10, where an operand cut to 2 would give 8.
    const Case cases[] = {
        {Op::Divide, 1024, ResultKind::Integer, TData::of(1536), TData::of(2)},
        {Op::Divide, 1024, ResultKind::Integer, TData::of(2560), TData::of(2)},
        {Op::Divide, 1024, ResultKind::Integer, TData::of(3584), TData::of(4)},
        {Op::Divide, 1024, ResultKind::Integer, TData::of(512), TData::of(0)},
        {Op::Divide, 1024, ResultKind::Integer, TData::of(-1536), TData::of(-2)},
        {Op::Divide, 1024, ResultKind::Real, TData::of(1536), TData::ofReal(1.5)},
        {Op::Add, 1, ResultKind::Integer, TData::of("41"), TData::of(42)},
        {Op::Subtract, 1, ResultKind::Integer, TData::of(0), TData::of(-1)},
        {Op::Multiply, 4, ResultKind::Integer, TData::of("2.5"), TData::of(10)},
        // An unset first, no incoming value: 0.
        {Op::Add, 1, ResultKind::Integer, TData::null(), TData::of(1)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(toText(c.incoming));
        THIMath math;
        math.Operation = c.op;
        math.Second = c.second;
        math.ResultType = c.kind;
        Recorder result, error;
        link(math.result, result);
        link(math.error, error);
        TData d = c.incoming;
        math.work(0, d);
        ASSERT_EQ(result.seen.size(), 1u);
        // The type is compared along with both number fields, so a result must also leave the
        // field its type does not use as TData::of or TData::ofReal leaves it.
        EXPECT_EQ(result.last().type, c.expected.type);
        EXPECT_EQ(result.last().integer, c.expected.integer);
        EXPECT_EQ(result.last().real, c.expected.real);
        EXPECT_TRUE(error.seen.empty());
    }
}

// Subtraction makes the operand order visible: 10 then 3 gives 7, and the reverse would give -7.
TEST_F(MathTest, ReadsFirstThenSecondAndAJoinedSecondWins) {
    THIMath math;
    math.Operation = THIMath::Op::Subtract;
    Recorder result;
    link(math.result, result);
    TData d = items({TData::of(10), TData::of(3)});
    math.work(0, d);
    EXPECT_EQ(result.last().integer, 7);

    // Three sources could supply the second operand, in the order joined input, property, item.
    // With 4 joined and the property at 1, the result is 10 - 4 = 6; the property would have given
    // 9.
    math.Second = 1;
    Source second(TData::of(4));
    link(math.second, second);
    d = TData::of(10);
    math.work(0, d);
    EXPECT_EQ(result.last().integer, 6);
}

TEST_F(MathTest, DivisionByZeroFiresErrorAndNoResult) {
    THIMath math;
    math.Operation = THIMath::Op::Divide;
    // This non-zero property is overruled by the joined 0. If it were used, 2048 / 1024 would fire
    // result with 2 and leave error silent.
    math.Second = 1024;
    Source second(TData::of(0));
    link(math.second, second);
    Recorder result, error;
    link(math.result, result);
    link(math.error, error);

    TData d = TData::of(2048);
    math.work(0, d);
    EXPECT_TRUE(result.seen.empty());
    ASSERT_EQ(error.seen.size(), 1u);
    EXPECT_TRUE(error.last().isNull());

    // An unset second with nothing left in the item is 0 too.
    THIMath unset;
    unset.Operation = THIMath::Op::Divide;
    // The second element shares the recorders of the first, so result must still be empty after
    // both runs and the error count goes from 1 to 2.
    link(unset.result, result);
    link(unset.error, error);
    // The 5 is used up as the first operand, which leaves the item empty when the second is read.
    d = TData::of(5);
    unset.work(0, d);
    EXPECT_TRUE(result.seen.empty());
    EXPECT_EQ(error.seen.size(), 2u);
}

// The test framework builds a new fixture object for each test, so the recorded calls start out
// empty and do not carry over from one test to the next.
struct MathParseTest : EngineTest {
    RecordingSideEffects effects;
};

TEST_F(MathParseTest, SumOfAJoinedInputAndTheIncomingValue) {
    THIMemory memory;
    memory.Initial = TData::of(10);
    THIMathParse parse(2);
    parse.Expression = "%1 + %2";
    // Tags count from 1 and values from 0, so %2 reads values[1]. The memory has received no item
    // yet and answers with its Initial 10, while the unjoined %1 takes the incoming 5, which makes
    // 15.
    link(parse.values[1], memory, THIMemory::Get::value);
    Recorder result;
    link(parse.result, result);

    TData d = TData::of(5);
    parse.work(0, d);
    ASSERT_EQ(result.seen.size(), 1u);
    EXPECT_EQ(result.last().type, DataType::Integer);
    EXPECT_EQ(result.last().integer, 15);
}

TEST_F(MathParseTest, Forms) {
    struct Case {
        const char* expression;
        ResultKind kind;
        TData incoming;
        TData expected;
    };
    // Unjoined tags take values from the item in turn, and one that finds nothing left counts as
    // 0, so a lone 5 gives 5 + 0. The Integer row with 1.5 + 1 makes 2.5 and rounds to the even 2.
    // The last row runs (10 - 2) * -2 / 4 = -16 / 4 = -4, with the minus binding to %2.
    const Case cases[] = {
        {"%1 + %2", ResultKind::Integer, items({TData::of(3), TData::of("4")}), TData::of(7)},
        {"%1 + %2", ResultKind::Real, items({TData::ofReal(1.25), TData::of(1)}), TData::ofReal(2.25)},
        {"%1 + %2", ResultKind::Integer, items({TData::ofReal(1.5), TData::of(1)}), TData::of(2)},
        {"%1 + %2", ResultKind::Integer, TData::of(5), TData::of(5)},
        {"0", ResultKind::Integer, TData::of(99), TData::of(0)},
        {"1", ResultKind::Integer, TData::of("anything"), TData::of(1)},
        {"1", ResultKind::Integer, TData::null(), TData::of(1)},
        // A repeated tag reuses the value it took first.
        {"%1 + %1", ResultKind::Integer, items({TData::of(3), TData::of(4)}), TData::of(6)},
        {"(%1 - 2) * -%2 / 4", ResultKind::Real, items({TData::of(10), TData::of(2)}), TData::ofReal(-4.0)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expression);
        THIMathParse parse(2);
        parse.Expression = c.expression;
        parse.ResultType = c.kind;
        Recorder result;
        link(parse.result, result);
        TData d = c.incoming;
        parse.work(0, d);
        ASSERT_EQ(result.seen.size(), 1u);
        EXPECT_EQ(result.last().type, c.expected.type);
        EXPECT_EQ(result.last().integer, c.expected.integer);
        EXPECT_DOUBLE_EQ(result.last().real, c.expected.real);
    }
    // No error output is joined in this test, so a failed evaluation would have shown up here as a
    // message box.
    EXPECT_TRUE(effects.calls.empty());
}

// The tag %2 occurs twice but its source is asked once, and the value is reused: 10 + 10 + 1 = 21.
// A second read could repeat the source's side effects or bring a different value into the same
// sum.
TEST_F(MathParseTest, AJoinedInputIsReadOncePerEvaluation) {
    THIMathParse parse(2);
    parse.Expression = "%2 + %2 + %1";
    Source second(TData::of(10));
    link(parse.values[1], second);
    Recorder result;
    link(parse.result, result);
    TData d = TData::of(1);
    parse.work(0, d);
    EXPECT_EQ(result.last().integer, 21);
    EXPECT_EQ(second.reads.size(), 1u);
}

TEST_F(MathParseTest, ErrorsGoToErrorWhenJoinedElseToAMessageBox) {
    const std::string syntax = "Ошибка синтаксиса в элементе MathParser\r\nОбнаружена в позиции ";
    const std::string calculation = "Ошибка вычисления в элементе MathParser\r\nОбнаружена в позиции ";
    struct Case {
        const char* expression;
        std::int32_t code;
        std::string text;
    };
    // Positions count from 1, and an expression that ends too early reports the place just past
    // its end: "%1 +" has four characters and gives 5, empty text gives 1. A tag beyond the two
    // inputs, %3, is a syntax error at its own position. In the last row the incoming 5 makes the
    // divisor 0, and the position is that of the division sign.
    const Case cases[] = {
        {"%1 +", 0, syntax + "5"},
        {"", 0, syntax + "1"},
        {"%3 + 1", 0, syntax + "1"},
        {"(1 + 2", 0, syntax + "7"},
        {"1 2", 0, syntax + "3"},
        {"%", 0, syntax + "1"},
        {"1 / (%1 - 5)", 1, calculation + "3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expression);
        THIMathParse parse(2);
        parse.Expression = c.expression;
        Recorder result, error;
        link(parse.result, result);

        // The recorder lives as long as the whole test, so the calls of the previous case are
        // dropped before this one is counted.
        effects.calls.clear();
        TData d = TData::of(5);
        parse.work(0, d);
        EXPECT_TRUE(result.seen.empty());
        ASSERT_EQ(effects.calls.size(), 1u);
        EXPECT_EQ(effects.calls[0].kind, "messageBox");
        EXPECT_EQ(effects.calls[0].text, c.text);
        EXPECT_EQ(effects.calls[0].caption, "String-Debug");

        // Joining error on the same parser switches where the report goes. The call count must
        // stay at the 1 left by the first run, and error receives the code, 0 for syntax or 1 for
        // calculation, in place of the text.
        link(parse.error, error);
        // The first run may have taken the 5 out of the item, and the division case needs it again
        // to reach a zero divisor.
        d = TData::of(5);
        parse.work(0, d);
        EXPECT_EQ(effects.calls.size(), 1u);
        ASSERT_EQ(error.seen.size(), 1u);
        EXPECT_EQ(error.last().type, DataType::Integer);
        EXPECT_EQ(error.last().integer, c.code);
        EXPECT_TRUE(result.seen.empty());
    }
}

}  // namespace
}  // namespace citrelle
