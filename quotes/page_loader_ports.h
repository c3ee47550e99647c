// The ports of the two page loaders, the abyss loader `AbyssPageLoader`
// and the approved-quotes loader `ApprovedPageLoader`, which share them.
// Both derive from PageLoaderPorts, so their ports stay declared once, here.
#pragma once

#include <cstdint>

namespace citrelle {

struct PageLoaderPorts {
    // Show the next quote (the first one after a page load), or the one before.
    struct In {
        enum : std::uint16_t { next = 0, previous = 1, count = 2 };
    };
    // `text`: a quote text or a message, for the quote view; `number`: the quote
    // number or "----"; `pageText`: the cleaned page, for the page buffer;
    // `pageDownloaded`: the buffer is to load the page file; `pageSize`: the
    // page's bytes, for the traffic count; `progress`: "count>cursor";
    // `notice`, with every quote shown: empty for a page that came from the
    // site, the cache notice for the page kept from before when the site
    // could not be reached.
    struct Out {
        enum : std::uint16_t {
            text = 0, number = 1, pageText = 2, pageDownloaded = 3, pageSize = 4, progress = 5, notice = 6, count = 7
        };
    };
    // What the loader reads from the root: its page buffer's text, and the
    // source on display (the root's source memory), so that a page arriving
    // while another source is shown is kept but not shown.
    struct Read {
        enum : std::uint16_t { pageText = 0, source = 1, count = 2 };
    };
};

}  // namespace citrelle
