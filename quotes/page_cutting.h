// What the two page loaders do once a page is in their buffer, without any
// download: the page is cleaned of the site's search box and cut into a list
// of quote texts and a list of quote numbers. Portable, so the page path also
// runs natively (the engine benchmark and the fuzz target drive it).
#pragma once

#include <cstdint>

#include "core/wiring.h"
#include "quotes/quote_source.h"

namespace citrelle {

class THIStrList;

// What tells one loader from the other.
struct PageSource {
    const char* path;      // behind the base address
    const char* pageFile;  // the file's name in the folder
    // The source memory's value (a Source) while this source is on display.
    std::int32_t id;
    const char* textStart;
    const char* textEnd;
    // Cut each text block out of the working text once reported (the approved page's search).
    bool cutTextBlocks;
    const char* numberStart;
    const char* numberEnd;
    const char* loadingText;
    const char* endOfPageText;  // shown just before the fetch at the end of a page; nullptr: none
};

// Both pages carry the site's search box in the markup of a quote block;
// these pieces of it are removed before the searches.
inline constexpr Replacement kSearchBoxForm[] = {
    {"\r\n\t\t\t<form action=\"/abyss\"><input type=\"text\" name=\"text\" value=\"\" style=\"width: 90%\">\r\n"
     "\t\t\t<input type=\"submit\" value=\"Найти\"></form>\r\n\t\t",
     ""},
};
inline constexpr Replacement kQuotesOpening[] = {{"\t<div id=\"quotes\">\t<div class=\"q\">", ""}};
// A quote's line breaks, put back when it is shown.
inline constexpr Replacement kLineBreaks[] = {{"<br>", "\r\n"}};

// Wires the page path into the container of `wire` and returns the hub that
// runs it: `texts` and `numbers` are cleared, the page read through
// `pageText` is cleaned (each cleaned text goes to `storePage`, which puts it
// back where `pageText` reads), then cut with the markers of `source`: every
// non-empty text block is added to `texts`, every number block to `numbers`.
THIHub& wirePageCutting(Wiring& wire, const PageSource& source, const Port& pageText, const Port& storePage,
                        THIStrList& texts, THIStrList& numbers);

}  // namespace citrelle
