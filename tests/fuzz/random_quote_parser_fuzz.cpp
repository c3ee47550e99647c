// The random-answer parser: any answer gives quote texts or exactly one "no
// quote", each text shorter than the answer, and opening the quote's page
// hands the shell only a web address.
#include "core/container.h"
#include "core/kinds/win_exec.h"
#include "quotes/random_quote_parser.h"
#include "tests/fuzz/fuzz_support.h"

using namespace citrelle;

using Parser = TClassMultiElement_D6B1E0;

namespace {

// One parser for the whole run, as the program keeps one: an answer may meet
// the page address an earlier one left.
struct Scheme {
    Scheme() {
        host.create<Parser>();
        link(host.outputs[Parser::Out::quoteText], quotes);
        link(host.outputs[Parser::Out::noQuote], noQuote);
        link(host.dataInputs[Parser::Read::answer], answer);
    }
    MultiElement host{hostFor<Parser>};
    fuzz::Taker quotes;
    fuzz::Taker noQuote;
    fuzz::Taker answer;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input = fuzz::bytesOf(data, size);
    static Scheme scheme;
    fuzz::NoSideEffects shell;
    fuzz::RunningEngine running;
    scheme.quotes.texts.clear();
    scheme.noQuote.texts.clear();
    scheme.answer.answer = TData::of(std::string(input));

    TData parse;
    scheme.host.work(Parser::In::parse, parse);
    const auto& quotes = scheme.quotes.texts;
    fuzz::require(quotes.empty() != scheme.noQuote.texts.empty(), "quotes, or one no-quote report");
    fuzz::require(scheme.noQuote.texts.size() <= 1, "no quote is reported once");
    for (const auto& q : quotes) fuzz::require(q.size() < input.size(), "a quote text is part of the answer");

    TData open;
    scheme.host.work(Parser::In::openQuotePage, open);
    fuzz::require(shell.opened.size() <= 1, "one page opened at most");
    for (const auto& target : shell.opened) fuzz::require(THIWinExec::isWebAddress(target), "only a web address is opened");
    return 0;
}
