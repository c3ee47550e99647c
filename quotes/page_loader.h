// What the abyss loader and the approved-quotes loader share: a page of the
// quote site downloaded into a file of the loader's own, cut into a list of
// quote texts and a list of quote numbers, and served one quote at a time.
// The two differ only in the page, its markers and their texts (PageSource).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "core/container.h"
#include "core/win/transfer_line.h"
#include "quotes/page_cutting.h"
#include "quotes/page_loader_ports.h"

namespace citrelle {

class THIHTTP_Get;

// How the root sets a loader up.
struct PageLoaderSettings {
    std::string siteUrl;  // the quote site's base address, no trailing slash
    std::string folder;   // where the page file is kept, with a trailing separator; made when missing
    int idleTimeoutMs;    // a transfer with nothing arriving this long is given up
    std::uint64_t maxSize;  // the largest page taken, in bytes
    std::shared_ptr<TransferLine> line = TransferLine::make();  // where the transfers run
};

// Next and previous step through the page; next behind its last quote fetches
// the page again. Whatever arrives is stored; it is shown only while the
// loader's source is on display. When the site cannot be reached, the page
// file kept from the last download is taken instead, as a page from the cache
// (`notice` says so with each of its quotes). A fetch that yields no quote
// shows why and starts no other fetch: the next press tries again.
class PageLoader : public Container, public PageLoaderPorts {
public:
    THIHTTP_Get& transfer() { return *transfer_; }

protected:
    PageLoader(const PageSource& source, const PageLoaderSettings& settings);

private:
    THIHTTP_Get* transfer_;
};

}  // namespace citrelle
