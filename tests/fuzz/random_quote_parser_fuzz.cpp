// The random-answer parser: any answer gives quote texts or exactly one "no
// quote", each text shorter than the answer, and opening the quote's page
// hands the shell only a web address.
#include "core/kinds/win_exec.h"
#include "quotes/random_quote_parser.h"
#include "tests/fuzz/fuzz_support.h"

using namespace citrelle;


extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input = fuzz::bytesOf(data, size);
    // An answer may meet the page address an earlier one left.
    static fuzz::Hosted<RandomQuoteParser> parser;
    fuzz::NoSideEffects shell;
    fuzz::RunningEngine running;
    parser.reads[RandomQuoteParser::Read::answer].answer = TData::of(std::string(input));

    parser.run(RandomQuoteParser::In::parse);
    const auto& quotes = parser.outputs[RandomQuoteParser::Out::quoteText].texts;
    const auto& noQuote = parser.outputs[RandomQuoteParser::Out::noQuote].texts;
    fuzz::require(quotes.empty() != noQuote.empty(), "quotes, or one no-quote report");
    fuzz::require(noQuote.size() <= 1, "no quote is reported once");
    for (const auto& q : quotes) fuzz::require(q.size() < input.size(), "a quote text is part of the answer");

    parser.run(RandomQuoteParser::In::openQuotePage);
    fuzz::require(shell.opened.size() <= 1, "one page opened at most");
    for (const auto& target : shell.opened) fuzz::require(THIWinExec::isWebAddress(target), "only a web address is opened");
    return 0;
}
