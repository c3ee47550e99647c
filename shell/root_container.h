// The root container: the main window with its quote view, tray icon and menu,
// the start-up sequence, the random-quote chains, the source switching, the
// page buffers and the reading-progress bar, and the hosts of the nested
// containers. Each role is built by its own unit (shell/root_units.h).
#pragma once

#include "core/container.h"
#include "shell/program_settings.h"

namespace citrelle {

class MultiElement;
class THIMainForm;
class THIMemo;
class THITrayIcon;
class THIPopupMenu;
class THIHTTP_Get;
class THIMemory;
class THINET;
class THIStrList;
class THIRichEdit;
class ThiProgressBarEx;

class TClassMainForm_D67FF0 : public Container {
public:
    explicit TClassMainForm_D67FF0(const ProgramSettings& settings = {});

    // Runs the program: starts the engine and the message loop until the main window closes.
    int run();

    // The parts tests and the program entry look at.
    THIMainForm& mainForm() { return *mainForm_; }
    THIMemo& quoteView() { return *quoteView_; }
    THITrayIcon& tray() { return *tray_; }
    THIPopupMenu& trayMenu() { return *trayMenu_; }
    THIHTTP_Get& randomTransfer() { return *randomTransfer_; }
    THINET& connectivity() { return *connectivity_; }
    THIMemory& sourceMemory() { return *sourceMemory_; }
    THIMemory& lastRandomNumber() { return *lastRandomNumber_; }
    THIMemory& randomAnswerSize() { return *randomAnswerSize_; }
    THIStrList& responseList() { return *responseList_; }
    ThiProgressBarEx& progressBar() { return *progressBar_; }
    THIRichEdit& abyssBuffer() { return *abyssBuffer_; }
    THIRichEdit& approvedBuffer() { return *approvedBuffer_; }
    MultiElement& navigationBar() { return *navigationBar_; }
    MultiElement& headerPanel() { return *headerPanel_; }
    MultiElement& mainToolbar() { return *mainToolbar_; }
    MultiElement& favourites() { return *favourites_; }
    MultiElement& history() { return *history_; }
    MultiElement& notice() { return *notice_; }
    MultiElement& abyssLoader() { return *abyssLoader_; }
    MultiElement& approvedLoader() { return *approvedLoader_; }
    MultiElement& htmlExport() { return *htmlExport_; }

private:
    THIMainForm* mainForm_;
    THIMemo* quoteView_;
    THITrayIcon* tray_;
    THIPopupMenu* trayMenu_;
    THIHTTP_Get* randomTransfer_;
    THINET* connectivity_;
    THIMemory* sourceMemory_;
    THIMemory* lastRandomNumber_;
    THIMemory* randomAnswerSize_;
    THIStrList* responseList_;
    ThiProgressBarEx* progressBar_;
    THIRichEdit* abyssBuffer_;
    THIRichEdit* approvedBuffer_;
    MultiElement* navigationBar_;
    MultiElement* headerPanel_;
    MultiElement* mainToolbar_;
    MultiElement* favourites_;
    MultiElement* history_;
    MultiElement* notice_;
    MultiElement* abyssLoader_;
    MultiElement* approvedLoader_;
    MultiElement* htmlExport_;
};

using RootContainer = TClassMainForm_D67FF0;

}  // namespace citrelle
