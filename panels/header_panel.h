// The header panel: reads the stored font size of the quote text for the root.
// (Its strip with the source title and the about button is still to come;
// input 3, the title, does nothing until then.)
#pragma once

#include "core/container.h"

namespace citrelle {

// Input 1: read "font_size" of section "program" from settings.ini beside the
// program; output 1 fires with it. Data output 0: the size read (NULL before
// the first read); data output 1: the settings file path (NULL likewise).
class TClassChildPanelEx_DBA3C8 : public Container {
public:
    TClassChildPanelEx_DBA3C8();
};

}  // namespace citrelle
