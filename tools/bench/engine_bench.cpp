// What a link of the engine costs next to a plain virtual call doing the same
// work, whether firing integer items touches the heap, and how long the abyss
// page path takes from a loaded page to its first quote text.
//
// Each pair of chains has 32 links in a repeated pattern of hubs, memories and
// format elements ("%1"): the engine chain is made of the real element kinds
// joined by links; the plain chain of nodes that call the next node's virtual
// function directly and do the same copying, storing and formatting:
// - hub (one output): the engine hands the incoming item itself to its only,
//   and so last, branch; the plain node passes its value on, no copy either;
// - memory: both copy the incoming value into the store once and pass the
//   item on;
// - format: both build the text from the mask and pass on a new text value.
// What the engine does beyond that is its own: the link, the firing loop with
// its depth count and switch, and the generic item.
//
// The page path is the abyss loader's work once its page buffer holds the
// page, built from the same element kinds joined the same way; it is timed on
// generated abyss pages of 1 MB and 5 MB next to one memmem pass over the
// same bytes.
#include <string.h>
#include <time.h>

#include <algorithm>

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "core/container.h"
#include "core/element.h"
#include "core/kinds/array_rw.h"
#include "core/kinds/format_str.h"
#include "core/kinds/hub.h"
#include "core/kinds/memory.h"
#include "core/kinds/str_list.h"
#include "core/wiring.h"
#include "quotes/abyss_page_loader.h"
#include "tools/quotesite/quotes.h"

namespace {

std::size_t allocations = 0;

}  // namespace

// Every heap allocation of the program passes through here and is counted.
void* operator new(std::size_t size) {
    ++allocations;
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
    return operator new(size);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}

namespace {

using namespace citrelle;
// The thread's own processor time: time spent in other programs on a busy
// machine does not count.
double nowNs() {
    timespec t;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e9 + double(t.tv_nsec);
}

constexpr int kLinks = 32;
constexpr int kWarmUp = 10'000;
constexpr int kRounds = 50'000;
constexpr int kRuns = 21;

// A chain's elements in order, repeated up to 32: 'h' hub, 'm' memory, 'f' format "%1".
using Pattern = const char*;

// The engine chain: 32 elements joined one after another.
struct EngineChain {
    Output start;
    std::vector<std::unique_ptr<Element>> elements;
    THIMemory* lastMemory = nullptr;

    explicit EngineChain(Pattern pattern) {
        // Each element's work input 0 is joined to the previous one's output `next`.
        Output* previous = &start;
        auto append = [&](std::unique_ptr<Element> e, Output& next) {
            link(*previous, *e);
            previous = &next;
            elements.push_back(std::move(e));
        };
        std::string kinds(pattern);
        for (int i = 0; i < kLinks; ++i) {
            switch (kinds[i % kinds.size()]) {
            case 'h': {
                auto hub = std::make_unique<THIHub>(1);
                Output& next = hub->outputs[0];
                append(std::move(hub), next);
                break;
            }
            case 'm': {
                auto memory = std::make_unique<THIMemory>();
                lastMemory = memory.get();
                Output& next = memory->changed;
                append(std::move(memory), next);
                break;
            }
            default: {
                auto format = std::make_unique<THIFormatStr>(1);
                format->Mask = "%1";
                Output& next = format->result;
                append(std::move(format), next);
                break;
            }
            }
        }
    }

    void fire(std::int32_t value) { fireInt(start, value); }
    std::string lastStored() const {
        TData v;
        lastMemory->get(THIMemory::Get::value, v);
        return toText(v);
    }
};

// The plain chain: the same work through direct virtual calls.
struct Value {
    bool isText = false;
    std::int32_t integer = 0;
    std::string text;
};

std::string textOf(const Value& v) {
    return v.isText ? v.text : std::to_string(v.integer);
}

class Node {
public:
    virtual ~Node() = default;
    virtual void call(Value& v) = 0;
    Node* next = nullptr;

protected:
    void pass(Value& v) {
        if (next) next->call(v);
    }
};

// A hub of one output: its only branch is its last, which takes the item itself.
class HubNode final : public Node {
public:
    void call(Value& v) override { pass(v); }
};

// The store takes a copy of the incoming value; the item goes on.
class MemoryNode final : public Node {
public:
    Value stored;
    void call(Value& v) override {
        stored = v;
        pass(v);
    }
};

class FormatNode final : public Node {
public:
    std::string mask = "%1";
    void call(Value& v) override {
        std::string r = mask;
        substituteTag(r, 1, textOf(v));
        Value out{true, 0, std::move(r)};
        pass(out);
    }
};

struct PlainChain {
    std::vector<std::unique_ptr<Node>> nodes;
    MemoryNode* lastMemory = nullptr;

    explicit PlainChain(Pattern pattern) {
        std::string kinds(pattern);
        for (int i = 0; i < kLinks; ++i) {
            switch (kinds[i % kinds.size()]) {
            case 'h': nodes.push_back(std::make_unique<HubNode>()); break;
            case 'm': {
                auto memory = std::make_unique<MemoryNode>();
                lastMemory = memory.get();
                nodes.push_back(std::move(memory));
                break;
            }
            default: nodes.push_back(std::make_unique<FormatNode>()); break;
            }
        }
        for (std::size_t i = 0; i + 1 < nodes.size(); ++i) nodes[i]->next = nodes[i + 1].get();
    }

    void fire(std::int32_t value) {
        Value v{false, value, {}};
        nodes.front()->call(v);
    }
    std::string lastStored() const { return textOf(lastMemory->stored); }
};

struct Figures {
    double nsPerLink;
    std::size_t allocations;
};

template <class Chain>
Figures measure(Chain& chain) {
    for (int i = 0; i < kWarmUp; ++i) chain.fire(i);
    std::size_t before = allocations;
    double t0 = nowNs();
    for (int i = 0; i < kRounds; ++i) chain.fire(i);
    double t1 = nowNs();
    return {(t1 - t0) / (double(kRounds) * kLinks), allocations - before};
}

double median(std::vector<double> values) {
    std::ranges::sort(values);
    const std::size_t half = values.size() / 2;
    return values.size() % 2 ? values[half] : (values[half - 1] + values[half]) / 2;
}

// Runs both chains of one pattern alternately and prints the figures of the
// best run of each (the one least disturbed by the rest of the machine) and
// the median of the runs (what a run usually takes on a busy machine).
bool compare(Pattern pattern, const char* title) {
    EngineChain engineChain(pattern);
    PlainChain plainChain(pattern);
    Figures bestEngine{1e30, 0}, bestPlain{1e30, 0};
    std::vector<double> engineRuns, plainRuns;
    for (int run = 0; run < kRuns; ++run) {
        Figures e = measure(engineChain);
        Figures p = measure(plainChain);
        if (e.nsPerLink < bestEngine.nsPerLink) bestEngine = e;
        if (p.nsPerLink < bestPlain.nsPerLink) bestPlain = p;
        engineRuns.push_back(e.nsPerLink);
        plainRuns.push_back(p.nsPerLink);
    }
    // Both chains must have done the whole work.
    const std::string expected = std::to_string(kRounds - 1);
    if (engineChain.lastStored() != expected || plainChain.lastStored() != expected) {
        std::printf("%s: the chains did not run as expected\n", title);
        return false;
    }
    const double medianEngine = median(engineRuns), medianPlain = median(plainRuns);
    std::printf("%s (%d links, pattern \"%s\", %d firings per run, %d runs)\n", title, kLinks, pattern, kRounds,
                kRuns);
    std::printf("                       fastest run   median\n");
    std::printf("  engine link:         %6.2f ns     %6.2f ns\n", bestEngine.nsPerLink, medianEngine);
    std::printf("  plain virtual call:  %6.2f ns     %6.2f ns\n", bestPlain.nsPerLink, medianPlain);
    std::printf("  ratio:               %6.2f        %6.2f    (goal: at most 2)\n",
                bestEngine.nsPerLink / bestPlain.nsPerLink, medianEngine / medianPlain);
    std::printf("  heap allocations while firing %d integer items: engine %zu, plain %zu\n", kRounds,
                bestEngine.allocations, bestPlain.allocations);
    return true;
}

// The abyss loader's page path: the page buffer is cleaned by the two
// replaces, cut into the text list (empty blocks left out) and the number
// list, and the first text has its line breaks put back, with the abyss
// loader's markers and removed pieces.
class AbyssPagePath : public Container {
public:
    struct In {
        enum : std::uint16_t { pageArrived = 0, count = 1 };
    };

    AbyssPagePath() : Container(In::count, 0) {
        Wiring wire(*this);
        const Port pageText{buffer, THIMemory::Get::value};
        auto& cutPage = wirePageCutting(wire, AbyssPageLoader::kSource, pageText,
                                        {buffer, THIMemory::In::store}, texts, numbers);

        auto& quote = make<THIArrayRW>();
        quote.Index = TData::of(0);
        link(quote.array, texts, THIStrList::Get::array);
        link(wire.replaceChain(quote.item, kLineBreaks), firstQuote, THIMemory::In::store);

        link(ports().outputs[In::pageArrived], wire.fanOut({
            cutPage,
            quote,
        }));
    }

    // Puts the page in the buffer, as the loader finds it once the file is read.
    void load(const std::string& page) {
        TData d = TData::of(page);
        buffer.work(THIMemory::In::store, d);
    }
    void run() { fireNull(ports().outputs[In::pageArrived]); }
    std::string quote() {
        TData v;
        firstQuote.get(THIMemory::Get::value, v);
        return toText(v);
    }

    THIMemory buffer;
    THIMemory firstQuote;
    THIStrList texts;
    THIStrList numbers;
};

// An abyss page as the local quote site writes it, with the site's quotes
// repeated under fresh numbers until it holds at least `size` bytes.
std::string abyssPageOf(const std::vector<quotesite::Quote>& quotes, std::size_t size, std::size_t& quoteCount) {
    std::vector<quotesite::Quote> page;
    std::size_t bytes = 0;
    for (std::size_t i = 0; bytes < size; ++i) {
        quotesite::Quote q = quotes[i % quotes.size()];
        q.number = 1'000'000 + static_cast<int>(i);
        bytes += q.text.size() + 200;  // the markup around a quote is about this long
        page.push_back(std::move(q));
    }
    std::vector<const quotesite::Quote*> order;
    for (const auto& q : page) order.push_back(&q);
    quoteCount = page.size();
    return quotesite::abyssPage(order);
}

constexpr int kPageRuns = 7;

struct PageFigures {
    double pathMs = 1e30;
    double memmemMs = 1e30;
};

// Best of the runs for the page path and for one memmem pass counting the
// quotes; false when the path did not cut the page as expected.
bool measurePage(AbyssPagePath& path, const std::string& page, std::size_t quotes, PageFigures& best) {
    const char* marker = "\r\n\t\t\t\t\t\t[ <a href=\"";  // once in each quote's markup
    const std::size_t markerLength = strlen(marker);
    std::size_t blocks = 0;
    for (int run = 0; run < kPageRuns; ++run) {
        path.load(page);
        double t0 = nowNs();
        path.run();
        double t1 = nowNs();
        best.pathMs = std::min(best.pathMs, (t1 - t0) / 1e6);

        t0 = nowNs();
        blocks = 0;
        for (const char* at = page.data(); (at = static_cast<const char*>(
                 memmem(at, page.data() + page.size() - at, marker, markerLength)));
             at += markerLength)
            ++blocks;
        t1 = nowNs();
        best.memmemMs = std::min(best.memmemMs, (t1 - t0) / 1e6);
    }
    return blocks == quotes && path.texts.lines().size() == quotes &&
           path.numbers.lines().size() == quotes && !path.quote().empty();
}

bool pagePath() {
    const auto quotes = quotesite::loadQuotes(CITRELLE_QUOTESITE_DATA);
    constexpr std::size_t kMb = 1 << 20;
    std::size_t count1 = 0, count5 = 0;
    const std::string page1 = abyssPageOf(quotes, kMb, count1);
    const std::string page5 = abyssPageOf(quotes, 5 * kMb, count5);
    AbyssPagePath path;
    PageFigures one, five;
    if (!measurePage(path, page1, count1, one) || !measurePage(path, page5, count5, five)) {
        std::puts("abyss page path: the page was not cut as expected");
        return false;
    }
    std::printf("abyss page path, loaded page to first quote text (best of %d runs)\n", kPageRuns);
    std::printf("  1 MB (%zu quotes):    %8.2f ms, memmem pass %6.2f ms, ratio %6.2f (goal: at most 10)\n", count1,
                one.pathMs, one.memmemMs, one.pathMs / one.memmemMs);
    std::printf("  5 MB (%zu quotes):   %8.2f ms, memmem pass %6.2f ms, ratio %6.2f (goal: at most 10)\n", count5,
                five.pathMs, five.memmemMs, five.pathMs / five.memmemMs);
    std::printf("  5 MB / 1 MB:         %8.2f (goal: at most 5.5, linear growth)\n", five.pathMs / one.pathMs);
    // The pages are not exactly 5 MB and 1 MB, and a 5 MB page no longer fits
    // the caches a 1 MB page fits, so the time per byte tells the growth
    // better, next to that of the memmem pass over the same pages.
    const double bytes = double(page5.size()) / double(page1.size());
    std::printf("  page bytes 5 MB / 1 MB: %5.2f; time per byte, 5 MB against 1 MB: path %4.2f, memmem pass %4.2f "
                "(1 is linear)\n",
                bytes, five.pathMs / one.pathMs / bytes, five.memmemMs / one.memmemMs / bytes);
    return true;
}

}  // namespace

// With an argument, only that part runs ("links" or "page"), for a profiler.
int main(int argc, char** argv) {
#ifndef __OPTIMIZE__
    std::puts("note: this build is not optimised; the figures mean little (build with -DCMAKE_BUILD_TYPE=Release)");
#endif
    const std::string only = argc > 1 ? argv[1] : "";
    engine().start();
    bool ok = true;
    if (only.empty() || only == "links") {
        ok = compare("hmhf", "hubs into memories and format elements");
        // Without formatting the items stay integers and the engine's own cost shows most.
        ok = compare("hm", "hubs and memories only") && ok;
    }
    if (only.empty() || only == "page") ok = pagePath() && ok;
    return ok ? 0 : 1;
}
