// The element kinds of reading offline: the random quotes kept in the
// per-user cache, and a page loader's last page, both served when the quote
// site cannot be reached, each with the notice of when its quotes arrived.
#pragma once

#include <cstdint>
#include <memory>
#include <random>
#include <string>

#include "core/element.h"
#include "core/win/file_replacer.h"
#include "quotes/quote_cache.h"

namespace citrelle {

// The last random quotes shown, kept in the file `FileName` (read at the
// first use; a damaged or oversized file is logged and removed, and the cache
// starts empty).
//   input `text`: the text of a live quote now shown; it waits for its number,
//       and `notice` fires with an empty text (the quotes are live);
//   input `number`: the number of that quote;
//   input `add`: the waiting quote goes into the cache, and the file is written
//       again (beside, flushed, then put in place) on the transfer line `Line`,
//       the GUI thread going on meanwhile (without a line, at once); the element
//       waits for that write when it goes;
//   input `serve` (a transfer's failure reason): when the site could not be
//       reached and a quote is cached, `page` fires with the cached quote's page
//       on the quote site `SiteUrl` (empty when it has no number), `quote` with
//       its text, `number` with its number (when it has one), `notice` with
//       the cache notice of its time and last `served`; otherwise `notServed`
//       passes the reason on.
class THIRandomQuoteCache : public Element {
public:
    struct In {
        enum : std::uint16_t { text = 0, number = 1, add = 2, serve = 3 };
    };

    THIRandomQuoteCache();

    std::string FileName;  // empty: nothing is kept
    std::string SiteUrl;   // the quote site's base address, no trailing slash
    std::shared_ptr<TransferLine> Line;

    Output page;
    Output quote;
    Output number;
    Output notice;
    Output served;
    Output notServed;

    void work(std::uint16_t port, TData& d) override;

private:
    void load();
    void save();

    RandomQuoteCache cache_;
    std::unique_ptr<FileReplacer> file_;  // made at the first write
    bool loaded_ = false;
    std::optional<CachedQuote> waiting_;
    std::mt19937 draw_;
};

// A page loader's page file as its cache.
//   input `serve` (a transfer's failure reason): when the site could not be
//       reached and `FileName` holds a page of at most `MaxSize` bytes, `found`
//       fires with the cache notice of the page's time; otherwise `notServed`
//       passes the reason on. A larger file is logged and removed.
class THICachedPage : public Element {
public:
    struct In {
        enum : std::uint16_t { serve = 0 };
    };

    std::string FileName;
    std::uint64_t MaxSize = 0;

    Output found;
    Output notServed;

    void work(std::uint16_t port, TData& d) override;
};

// Now, in seconds since 1970-01-01 UTC.
std::int64_t secondsNow();
// A moment given in seconds since 1970-01-01 UTC, in the user's time zone.
LocalTime localTimeAt(std::int64_t seconds);
// The cache notice of a moment given in seconds since 1970-01-01 UTC, in the user's time zone.
std::string cacheNoticeAt(std::int64_t seconds);

}  // namespace citrelle
