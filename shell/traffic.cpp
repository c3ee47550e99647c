// Traffic accounting: the bytes of every answer of the quote site (a random
// quote, an abyss page, an approved page) are summed for the session, added to
// the total of earlier sessions kept in settings.ini, written back at once,
// and shown in the navigation bar in kilobytes. Counts are reals, so totals
// past 2 GB stay exact.
#include "core/kinds/format_str.h"
#include "core/kinds/if_else.h"
#include "core/kinds/math.h"
#include "core/kinds/math_parse.h"
#include "core/kinds/memory.h"
#include "core/win/ini.h"
#include "panels/navigation_bar.h"
#include "quotes/page_loader_ports.h"
#include "shell/root_units.h"

namespace citrelle {

namespace {

using Loader = PageLoaderPorts;

// A count of bytes in kilobytes (rounded half to even), put in `mask`, sent to `to`.
Port kilobytesText(Wiring& wire, const char* mask, const Port& to) {
    auto& kilobytes = wire.make<THIMath>();
    kilobytes.Operation = THIMath::Op::Divide;
    kilobytes.Second = 1024;
    auto& text = wire.make<THIFormatStr>(1);
    text.Mask = mask;
    link(kilobytes.result, text);
    link(text.result, to);
    return kilobytes;
}

// "%1 + %2" as a real: a sum of byte counts.
THIMathParse& sum(Wiring& wire) {
    auto& add = wire.make<THIMathParse>(2);
    add.Expression = "%1 + %2";
    add.ResultType = ResultKind::Real;
    return add;
}

}  // namespace

Traffic makeTraffic(Wiring& wire, const RootWindows& windows) {
    MultiElement& bar = windows.navigationBar;

    // The session sum: each report adds its bytes (a NULL report adds 0).
    auto& session = wire.make<THIMemory>();
    session.Initial = TData::ofReal(0);
    auto& addToSession = sum(wire);
    link(addToSession.values[1], session, THIMemory::Get::value);
    link(addToSession.result, session, THIMemory::In::store);
    auto& report = wire.fanOut({addToSession});

    // The total of earlier sessions, read once at start; a negative one counts as none.
    auto& settingsFile = wire.make<THIini>(IniSettings{
        .FileName = {}, .Section = "program", .Key = "traffik_all", .Type = IniValueType::Real});
    auto& stored = wire.make<THIMemory>();
    stored.Initial = TData::ofReal(0);
    auto& negative = wire.make<THIIf_else>();
    negative.Type = THIIf_else::Relation::Less;
    negative.Second = TData::of(0);
    link(settingsFile.result, negative);
    link(negative.yes, wire.sendInt(0, {stored, THIMemory::In::store}));
    link(negative.no, stored, THIMemory::In::store);

    // The total, written back and shown at start and after every report.
    auto& total = sum(wire);
    link(total.values[0], session, THIMemory::Get::value);
    link(total.values[1], stored, THIMemory::Get::value);
    link(total.result, wire.fanOut({
        {settingsFile, THIini::In::write},
        kilobytesText(wire, "%1 Кб всего", {bar, NavigationBar::In::totalTraffic}),
    }));
    link(stored.changed, total);
    link(session.changed, wire.fanOut({
        kilobytesText(wire, "%1 Кб за сессию", {bar, NavigationBar::In::sessionTraffic}),
        total,
    }));

    link(windows.abyssLoader.outputs[Loader::Out::pageSize], report, Traffic::In::abyssPage);
    link(windows.approvedLoader.outputs[Loader::Out::pageSize], report, Traffic::In::approvedPage);
    return {report, settingsFile};
}

}  // namespace citrelle
