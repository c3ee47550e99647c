// What a link of the engine costs next to a plain virtual call doing the same
// work, and whether firing integer items touches the heap.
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
#include <time.h>

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "core/element.h"
#include "core/kinds/format_str.h"
#include "core/kinds/hub.h"
#include "core/kinds/memory.h"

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

// Runs both chains of one pattern alternately, keeps the best run of each
// (the one least disturbed by the rest of the machine) and prints the figures.
bool compare(Pattern pattern, const char* title) {
    EngineChain engineChain(pattern);
    PlainChain plainChain(pattern);
    Figures bestEngine{1e30, 0}, bestPlain{1e30, 0};
    for (int run = 0; run < kRuns; ++run) {
        Figures e = measure(engineChain);
        Figures p = measure(plainChain);
        if (e.nsPerLink < bestEngine.nsPerLink) bestEngine = e;
        if (p.nsPerLink < bestPlain.nsPerLink) bestPlain = p;
    }
    // Both chains must have done the whole work.
    const std::string expected = std::to_string(kRounds - 1);
    if (engineChain.lastStored() != expected || plainChain.lastStored() != expected) {
        std::printf("%s: the chains did not run as expected\n", title);
        return false;
    }
    std::printf("%s (%d links, pattern \"%s\", %d firings per run, best of %d runs)\n", title, kLinks, pattern,
                kRounds, kRuns);
    std::printf("  engine link:         %6.2f ns\n", bestEngine.nsPerLink);
    std::printf("  plain virtual call:  %6.2f ns\n", bestPlain.nsPerLink);
    std::printf("  ratio:               %6.2f (goal: at most 2)\n", bestEngine.nsPerLink / bestPlain.nsPerLink);
    std::printf("  heap allocations while firing %d integer items: engine %zu, plain %zu\n", kRounds,
                bestEngine.allocations, bestPlain.allocations);
    return true;
}

}  // namespace

int main() {
#ifndef __OPTIMIZE__
    std::puts("note: this build is not optimised; the figures mean little (build with -DCMAKE_BUILD_TYPE=Release)");
#endif
    engine().start();
    bool ok = compare("hmhf", "hubs into memories and format elements");
    // Without formatting the items stay integers and the engine's own cost shows most.
    ok = compare("hm", "hubs and memories only") && ok;
    return ok ? 0 : 1;
}
