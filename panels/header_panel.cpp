#include "panels/header_panel.h"

#include "core/kinds/format_str.h"
#include "core/kinds/memory.h"
#include "core/win/dir.h"
#include "core/win/ini.h"
#include "core/wiring.h"

namespace citrelle {

TClassChildPanelEx_DBA3C8::TClassChildPanelEx_DBA3C8() : Container(In::count, Get::count) {
    Wiring wire(*this);
    auto& folder = make<THIDir>();
    auto& pathMask = make<THIFormatStr>(1);
    pathMask.Mask = "%1settings.ini";
    auto& path = make<THIMemory>();
    auto& ini = make<THIini>(IniSettings{.FileName = {}, .Section = "program", .Key = "font_size"});
    auto& size = make<THIMemory>();

    link(ports().outputs[In::readFontSize], wire.fanOut({
        pathMask,
        {ini, THIini::In::read},
    }));
    link(pathMask.values[0], folder, THIDir::Get::path);
    link(pathMask.result, path, THIMemory::In::store);
    link(ini.file, path, THIMemory::Get::value);
    link(ini.result, size, THIMemory::In::store);
    link(size.changed, ports(), Out::fontSizeRead);
    link(ports().dataInputs[Get::fontSize], size, THIMemory::Get::value);
    link(ports().dataInputs[Get::settingsPath], path, THIMemory::Get::value);
}

}  // namespace citrelle
