#include "panels/header_panel.h"

#include "core/kinds/format_str.h"
#include "core/kinds/hub.h"
#include "core/kinds/memory.h"
#include "core/win/dir.h"
#include "core/win/ini.h"

namespace citrelle {

TClassChildPanelEx_DBA3C8::TClassChildPanelEx_DBA3C8() : Container(4, 2) {
    auto& readSize = make<THIHub>(2);
    auto& folder = make<THIDir>();
    auto& pathMask = make<THIFormatStr>(1);
    pathMask.Mask = "%1settings.ini";
    auto& path = make<THIMemory>();
    auto& ini = make<THIini>(IniSettings{.FileName = {}, .Section = "program", .Key = "font_size"});
    auto& size = make<THIMemory>();

    link(ports().outputs[1], readSize);
    link(readSize.outputs[0], pathMask);
    link(pathMask.values[0], folder, THIDir::Get::path);
    link(pathMask.result, path, THIMemory::In::store);
    link(readSize.outputs[1], ini, THIini::In::read);
    link(ini.file, path, THIMemory::Get::value);
    link(ini.result, size, THIMemory::In::store);
    link(size.changed, ports(), 1);
    link(ports().dataInputs[0], size, THIMemory::Get::value);
    link(ports().dataInputs[1], path, THIMemory::Get::value);
}

}  // namespace citrelle
