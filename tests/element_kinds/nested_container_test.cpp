// Calls and reads passing through several levels of nested containers.
#include <gtest/gtest.h>

#include "core/container.h"
#include "core/kinds/format_str.h"
#include "core/kinds/memory.h"
#include "tests/support/elements.h"
#include "tests/support/engine_fixture.h"

namespace citrelle {
namespace {

using test::EngineTest;
using test::Recorder;

// One level: input 0 is wrapped as "<level>(...)" and passed down to the
// level below, whose output 0 leaves by this level's output 0; the innermost
// level sends it straight out. Data output 0 reads the level below's data
// output 0; the innermost one reads its own data input 0, which is the
// getter its parent joins there, and so back up to the root.
class Level : public Container {
public:
    explicit Level(int level) : Container(1, 1) {
        auto& wrap = make<THIFormatStr>(1);
        wrap.Mask = std::to_string(level) + "(%1)";
        link(ports().outputs[0], wrap);
        if (level == 0) {
            link(wrap.result, ports(), 0);
            link(ports().dataInputs[0], ports(), 0);
            return;
        }
        auto& host = make<MultiElement>(1, 1);
        host.create<Level>(level - 1);
        link(wrap.result, host, 0);
        link(host.outputs[0], ports(), 0);
        link(host.dataInputs[0], ports(), 0);  // the level below reads this level's data input 0
        link(ports().dataInputs[0], host, 0);
    }
};

class Root : public Container {
public:
    MultiElement* host;
    THIMemory* memory;
    Recorder* sink;
    Root() : Container(0, 0) {
        memory = &make<THIMemory>();
        memory->Initial = TData::of("root value");
        sink = &make<Recorder>();
        host = &make<MultiElement>(1, 1);
        host->create<Level>(3);
        link(host->outputs[0], *sink);
        link(host->dataInputs[0], *memory, THIMemory::Get::value);
    }
};

using NestedContainers = EngineTest;

TEST_F(NestedContainers, AnInputRunsDownAndItsOutputComesBackUpBeforeTheCallReturns) {
    Root root;
    TData d = TData::of("x");
    root.host->work(0, d);
    ASSERT_EQ(root.sink->seen.size(), 1u);
    EXPECT_EQ(root.sink->last().text, "0(1(2(3(x))))");
}

TEST_F(NestedContainers, AReadGoesDownAndBackUpToTheRootsGetter) {
    Root root;
    TData out;
    root.host->get(0, out);
    EXPECT_EQ(out.text, "root value");

    TData d = TData::of("changed");
    root.memory->work(THIMemory::In::store, d);
    root.host->get(0, out);
    EXPECT_EQ(out.text, "changed");

    // Ports nobody joined: nothing happens, and a read answers Break.
    TData none;
    root.host->get(1, none);
    EXPECT_TRUE(none.isBreak());
    root.host->work(5, d);
    EXPECT_TRUE(root.sink->seen.empty());
}

TEST_F(NestedContainers, AnUnjoinedDataInputOfTheHostReadsBreakInside) {
    MultiElement host(1, 1);
    host.create<Level>(2);
    TData out = TData::of("stale");
    host.get(0, out);
    EXPECT_TRUE(out.isBreak());
}

}  // namespace
}  // namespace citrelle
