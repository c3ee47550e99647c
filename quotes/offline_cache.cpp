#include "quotes/offline_cache.h"

#include <windows.h>

#include <chrono>

#include "core/win/file_io.h"
#include "core/win/handles.h"
#include "quotes/fetch_failure_reasons.h"
#include "quotes/quote_copy.h"

namespace citrelle {

namespace {

// FILETIME counts 100 ns steps since 1601-01-01; this many seconds lie before 1970.
constexpr std::int64_t kSecondsFrom1601To1970 = 11644473600;
constexpr std::int64_t kFileTimeStepsPerSecond = 10000000;

std::int64_t secondsOf(const FILETIME& t) {
    const std::int64_t steps = (static_cast<std::int64_t>(t.dwHighDateTime) << 32) | t.dwLowDateTime;
    // For example, 116444736000000000 steps are 11644473600 seconds, which gives 0, the start of
    // 1970.
    return steps / kFileTimeStepsPerSecond - kSecondsFrom1601To1970;
}

// The file's size and last write, when it is a file.
struct FileFacts {
    std::uint64_t size;
    std::int64_t writtenAt;
};
// An empty name, a folder and a file whose attributes can't be read all give nullopt, so callers
// treat them alike as no file.
std::optional<FileFacts> factsOf(const std::string& name) {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (name.empty() || !GetFileAttributesExW(wide(name).c_str(), GetFileExInfoStandard, &data) ||
        (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
        return std::nullopt;
    return FileFacts{(std::uint64_t{data.nFileSizeHigh} << 32) | data.nFileSizeLow, secondsOf(data.ftLastWriteTime)};
}

// A cache file the program cannot use goes, so the next write starts afresh.
void discard(const std::string& name, const std::string& why) {
    logFault("reading offline", name + " " + why + ": discarded");
    DeleteFileW(wide(name).c_str());
}

// A seed that differs from run to run is all the pick needs. (std::random_device
// would link the C++ runtime's whole stream and locale machinery.)
std::uint32_t runSeed() {
    LARGE_INTEGER now{};
    QueryPerformanceCounter(&now);
    // Folding the counter's high half into the low one lets both affect the 32-bit seed; the
    // process id separates runs with equal counters.
    return static_cast<std::uint32_t>(now.QuadPart ^ (now.QuadPart >> 32)) ^ GetCurrentProcessId();
}

}  // namespace

std::int64_t secondsNow() {
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

LocalTime localTimeAt(std::int64_t seconds) {
    const std::int64_t steps = (seconds + kSecondsFrom1601To1970) * kFileTimeStepsPerSecond;
    const FILETIME utc{static_cast<DWORD>(steps & 0xFFFFFFFF), static_cast<DWORD>(steps >> 32)};
    SYSTEMTIME universal{}, local{};
    // When the time zone conversion fails, the notice falls back to UTC.
    if (!FileTimeToSystemTime(&utc, &universal) || !SystemTimeToTzSpecificLocalTime(nullptr, &universal, &local))
        local = universal;
    return {local.wYear, local.wMonth, local.wDay, local.wHour, local.wMinute};
}

std::string cacheNoticeAt(std::int64_t seconds) {
    return cacheNotice(localTimeAt(seconds));
}

THIRandomQuoteCache::THIRandomQuoteCache() : draw_(runSeed()) {}

void THIRandomQuoteCache::work(std::uint16_t port, TData& d) {
    switch (port) {
    case In::text:
        // A new text replaces a quote still waiting, and its number stays empty unless `number`
        // arrives before `add`.
        waiting_ = CachedQuote{{}, toText(d), secondsNow()};
        fireText(notice, std::string{});
        break;
    case In::number:
        if (waiting_) waiting_->number = toText(d);
        break;
    case In::add:
        if (!waiting_) break;
        // The file is read before adding; otherwise saving would overwrite the quotes kept by
        // earlier runs.
        load();
        if (cache_.add(std::move(*waiting_))) save();
        // Moving from the quote leaves the optional engaged, so without the reset a second `add`
        // would store a moved-from quote.
        waiting_.reset();
        break;
    case In::serve: {
        const bool unreachable = siteUnreachable(toInteger(d));
        if (unreachable) load();
        if (!unreachable || cache_.empty()) return forward(notServed, d);
        // A copy: the chains behind may run into this element again.
        const CachedQuote picked = cache_.pick(draw_());
        fireText(page, quotePageAddress(picked.number, SiteUrl));
        fireText(quote, picked.text);
        if (!picked.number.empty()) fireText(number, picked.number);
        fireText(notice, cacheNoticeAt(picked.savedAt));
        fireNull(served);
        break;
    }
    default:
        Element::work(port, d);
    }
}

void THIRandomQuoteCache::load() {
    if (loaded_) return;
    // Set before the attempt, so a missing or discarded file is not looked for again and the cache
    // just stays empty.
    loaded_ = true;
    const std::optional<FileFacts> facts = factsOf(FileName);
    if (!facts) return;
    // The size is checked before reading, so an oversized file is never brought into memory.
    if (facts->size > RandomQuoteCache::kMaxFileBytes)
        return discard(FileName, "is larger than " + std::to_string(RandomQuoteCache::kMaxFileBytes) + " bytes");
    const std::optional<std::string> bytes = readWholeFile(FileName);
    if (!bytes) return;
    RandomQuoteCache::Parsed parsed = RandomQuoteCache::parse(*bytes);
    if (!parsed.cache) return discard(FileName, "is damaged (" + parsed.fault + ")");
    cache_ = std::move(*parsed.cache);
}

void THIRandomQuoteCache::save() {
    if (FileName.empty()) return;
    // Flushing the file took 1.4 to 3.8 ms here after every quote, before the
    // window could answer again; on a slow disk it takes far longer.
    if (!file_) file_ = std::make_unique<FileReplacer>(FileName, Line);
    file_->replace(cache_.serialize());
}

void THICachedPage::work(std::uint16_t port, TData& d) {
    if (port != In::serve) return Element::work(port, d);
    std::optional<FileFacts> facts;
    if (siteUnreachable(toInteger(d))) facts = factsOf(FileName);
    if (facts && facts->size > MaxSize) {
        discard(FileName, "is larger than " + std::to_string(MaxSize) + " bytes");
        // Clearing the facts sends the discarded page down the `notServed` path below.
        facts.reset();
    }
    if (!facts) return forward(notServed, d);
    // The notice replaces the failure reason in the item, so `found` carries text where
    // `notServed` carries the reason.
    d = TData::of(cacheNoticeAt(facts->writtenAt));
    forward(found, d);
}

}  // namespace citrelle
