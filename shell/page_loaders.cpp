// The root's side of the two page loaders: their texts through the entity
// chains to the quote view, their numbers to the navigation bar, their pages
// through the hidden buffers, their progress to the reading-progress bar, and
// the source memory, by which they tell whether their source is on display.
#include "core/kinds/char_refs.h"
#include "core/kinds/math.h"
#include "core/kinds/memory.h"
#include "core/kinds/str_part.h"
#include "core/win/progress_bar.h"
#include "core/win/rich_edit.h"
#include "quotes/page_loader_ports.h"
#include "shell/root_units.h"

namespace citrelle {

namespace {

using Loader = PageLoaderPorts;

// The named entities of the abyss and approved pages: each with its semicolon,
// then without one as the site used to write them.
const Replacement kNamedEntities[] = {
    {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&copy;", "©"}, {"&reg;", "®"},
    {"&lt", "<"},  {"&gt", ">"},  {"&quot", "\""},  {"&copy", "© "}, {"&reg", "®"},
};
// The ampersand comes last and only with its semicolon, so that an encoded
// entity ("&amp;lt;", "&amp;amp;") stays readable as one ("&lt;", "&amp;").
const Replacement kAmpersand[] = {{"&amp;", "&"}};

struct LoaderOnDisplay {
    MultiElement& host;
    THIRichEdit& buffer;
    // The abyss cursor moves the bar four times as far, whatever the page's count.
    bool timesFour;
};

}  // namespace

void joinPageLoaders(Wiring& wire, const RootWindows& windows, const QuoteViewHubs& hubs, THIMemory& source) {
    for (const LoaderOnDisplay& page : {LoaderOnDisplay{windows.abyssLoader, windows.abyssBuffer, true},
                                        LoaderOnDisplay{windows.approvedLoader, windows.approvedBuffer, false}}) {
        // Named entities, then character references, then the ampersand.
        auto& references = wire.make<THICharRefs>();
        link(wire.replaceChain(page.host.outputs[Loader::Out::text], kNamedEntities), references);
        link(wire.replaceChain(references.result, kAmpersand), hubs.quoteText);
        link(page.host.outputs[Loader::Out::number], hubs.number);
        link(page.host.outputs[Loader::Out::pageText], page.buffer, THIRichEdit::In::settext);
        link(page.host.outputs[Loader::Out::pageDownloaded], page.buffer, THIRichEdit::In::load);
        link(page.host.dataInputs[Loader::Read::pageText], page.buffer, THIRichEdit::Get::text);
        link(page.host.dataInputs[Loader::Read::source], source, THIMemory::Get::value);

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
