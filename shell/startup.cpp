// Start-up: the settings path and the start sequence S1 to S9 that brings
// every feature up once the main window has switched the engine on. (The
// orderly end is the main window's own: see THIMainForm.)
#include "core/kinds/format_str.h"
#include "core/kinds/memory.h"
#include "core/win/dir.h"
#include "core/win/ini.h"
#include "core/win/main_form.h"
#include "core/win/net.h"
#include "panels/header_panel.h"
#include "panels/update_check_ports.h"
#include "shell/root_units.h"
#include "toolbar/main_toolbar_ports.h"

namespace citrelle {

void makeStartUp(Wiring& wire, const RootWindows& windows, const Tray& tray, const Traffic& traffic,
                 const RandomSource& random) {
    MultiElement& toolbar = windows.mainToolbar;

    // The settings file beside the program.
    auto& folder = wire.make<THIDir>();
    auto& settingsPathMask = wire.make<THIFormatStr>(1);
    settingsPathMask.Mask = "%1settings.ini";
    link(settingsPathMask.values[0], folder, THIDir::Get::path);
    auto& settingsPath = wire.make<THIMemory>();
    link(settingsPathMask.result, settingsPath, THIMemory::In::store);
    link(traffic.storedTotal.file, settingsPath, THIMemory::Get::value);

    auto& startSequence = wire.fanOut({
        settingsPathMask,                                                 // S1 settings path
        {windows.headerPanel, HeaderPanel::In::readFontSize},  // S2 font size
        {traffic.storedTotal, THIini::In::read},                          // S3 traffic total
        tray.show,                                                        // S4 tray icon, window shown
        random.fetch,                                                     // S5 first random quote
        {toolbar, MainToolbarPorts::In::started},                         // S6
        {windows.updateCheck, UpdateCheckPorts::In::start},               // S7 update check
        {random.connectivity, THINET::In::check},                         // S8 connectivity check
        {toolbar, MainToolbarPorts::In::layout},                          // S9
    });
    link(windows.form.started, wire.fanOut({Port::none(), startSequence}));
    link(windows.form.resized, toolbar, MainToolbarPorts::In::layout);
}

}  // namespace citrelle
