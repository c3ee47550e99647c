// The main toolbar: the 24-pixel strip along the top of the main window that
// holds the source tab strip and forwards its outputs to the root.
#pragma once

#include "core/container.h"
#include "core/win/win.h"
#include "toolbar/main_toolbar_ports.h"

namespace citrelle {

class MultiElement;
class THIPanel;

class TClassChildPanelEx_DD1208 : public Container, public MainToolbarPorts {
public:
    // `parent`: the main window.
    explicit TClassChildPanelEx_DD1208(Win& parent);

    THIPanel& panel() { return *panel_; }
    // The host of the tab strip; its container is TabStrip.
    MultiElement& tabStrip() { return *strip_; }

private:
    THIPanel* panel_;
    MultiElement* strip_;
};

using MainToolbar = TClassChildPanelEx_DD1208;

}  // namespace citrelle
