#include "core/win/font.h"

#include <windows.h>

#include "core/side_effects.h"

namespace citrelle {

namespace {

// A value from a joined data input (unless it answers Break), else the setting.
// Every field of the Font setting counts as set, black and regular included,
// so the item that triggers `make` never slips into the colour or the style.
std::int32_t joinedOr(const DataInput& in, std::int32_t setting) {
    if (!in.joined()) return setting;
    TData v;
    read(in, v);
    return v.isBreak() ? setting : toInteger(v);
}

}  // namespace

void THIFont::work(std::uint16_t port, TData&) {
    if (port != In::make) return;
    const FontInfo& s = settings_.Font;
    FontInfo f;
    f.size = joinedOr(size, s.size);
    f.color = static_cast<std::uint32_t>(joinedOr(color, static_cast<std::int32_t>(s.color)));
    f.name = s.name;
    if (name.joined()) {
        TData empty;
        f.name = readText(empty, name, s.name);
    }
    f.style = joinedOr(style, s.style);
    f.charset = joinedOr(charset, s.charset);
    if (settings_.AskUser) {
        auto owner = reinterpret_cast<std::uintptr_t>(GetActiveWindow());
        std::optional<FontInfo> chosen = sideEffects().fontDialog(owner, f);
        if (!chosen) return;
        f = *chosen;
    }
    TData out = TData::ofFont(std::move(f));
    fire(result, out);
}

}  // namespace citrelle
