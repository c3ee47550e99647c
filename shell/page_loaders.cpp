// The root's side of the two page loaders: their texts through the entity
// chains to the quote view, their numbers to the navigation bar, their pages
// through the hidden buffers, their progress to the reading-progress bar.
#include "core/kinds/math.h"
#include "core/kinds/str_part.h"
#include "core/win/progress_bar.h"
#include "core/win/rich_edit.h"
#include "quotes/page_loader_ports.h"
#include "shell/root_units.h"

namespace citrelle {

namespace {

using Loader = PageLoaderPorts;

// The entities of the abyss and approved pages, matched without their semicolon.
const Replacement kPageEntities[] = {
    {"&lt", "<"}, {"&gt", ">"}, {"&amp", "&"}, {"&copy", "© "}, {"&reg", "®"}, {"&quot", "\""},
};

struct PageLoader {
    MultiElement& host;
    THIRichEdit& buffer;
    // The abyss cursor moves the bar four times as far, whatever the page's count.
    bool timesFour;
};

}  // namespace

void joinPageLoaders(Wiring& wire, const RootWindows& windows, const QuoteViewHubs& hubs) {
    for (const PageLoader& page : {PageLoader{windows.abyssLoader, windows.abyssBuffer, true},
                                   PageLoader{windows.approvedLoader, windows.approvedBuffer, false}}) {
        link(wire.replaceChain(page.host.outputs[Loader::Out::text], kPageEntities), hubs.quoteText);
        link(page.host.outputs[Loader::Out::number], hubs.number);
        link(page.host.outputs[Loader::Out::pageText], page.buffer, THIRichEdit::In::settext);
        link(page.host.outputs[Loader::Out::pageDownloaded], page.buffer, THIRichEdit::In::load);
        link(page.host.dataInputs[Loader::Read::pageText], page.buffer, THIRichEdit::Get::text);

        // The progress text is "count>cursor"; the cursor moves the bar.
        auto& cursor = wire.make<THIStrPart>();
        cursor.Separator = '>';
        link(page.host.outputs[Loader::Out::progress], cursor);
        const Port position{windows.progressBar, ThiProgressBarEx::In::position};
        if (page.timesFour) {
            auto& times4 = wire.make<THIMath>();
            times4.Operation = THIMath::Op::Multiply;
            times4.Second = 4;
            link(cursor.after, times4);
            link(times4.result, position);
        } else {
            link(cursor.after, position);
        }
    }
}

}  // namespace citrelle
