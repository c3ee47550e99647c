// The addresses the program talks to, from section "program" of settings.ini
// in the data folder, with compiled-in defaults (the local quote site).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace citrelle {

struct ProgramSettings {
    std::string siteUrl = "http://127.0.0.1:8314";   // scheme and host, no trailing slash
    std::string homeUrl = "http://127.0.0.1:8314/";
    std::string updateUrl = "http://127.0.0.1:8314/ver.txt";
    // Resolved to tell whether the network is there; empty: the host of siteUrl,
    // so that the check asks about the site the program reads.
    std::string probeHost;
    // The random transfer's limits, not in settings.ini (tests lower them): how
    // long it waits for the site to send anything, and the largest answer it
    // takes (a random quote is one short script).
    int idleTimeoutMs = 20000;
    std::uint64_t maxAnswerBytes = 1024 * 1024;

    // Not in settings.ini: where the page loaders keep their pages (empty: the
    // program's per-user cache folder, where they are read offline), and when
    // a page transfer is given up.
    std::string pageFolder;
    int pageIdleTimeoutMs = 20000;
    std::uint64_t pageMaxSize = 16 * 1024 * 1024;

    // `history_size`: the most quotes the reading history keeps; 0 keeps none.
    std::size_t historySize = 10000;
    // Not in settings.ini: the history file (empty: history.bin in the per-user
    // cache folder).
    std::string historyFile;

    // Not in settings.ini: the favourites file (empty: izbrannoe.qfv in the
    // data folder, see core/win/data_folder.h).
    std::string favouritesFile;
};

// Reads the keys `site_url`, `home_url`, `update_url` and `probe_host` of the
// INI file `file`; a missing or empty key keeps its default. Key `idle_timeout_ms`
// of section "test" shortens every transfer's wait for a silent site (the test
// runs' stalled sites); it is no user setting. A trailing slash
// of `site_url` is dropped, since every site address is the base followed by a path.
ProgramSettings loadProgramSettings(const std::string& file);

// The host the connectivity check resolves: `probeHost`, else the host of `siteUrl`.
std::string reachabilityHost(const ProgramSettings& settings);

// The host of an address "scheme://[user@]host[:port][/...]", without the
// brackets of an IPv6 literal; empty when the address names none.
std::string urlHost(std::string_view url);

// The settings file in the data folder: beside the running executable, or
// the user's own folder when the executable's cannot be written.
std::string settingsFile();

}  // namespace citrelle
