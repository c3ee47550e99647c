// The abyss page loader: the site's page of new quotes, "/abyss/".
#pragma once

#include "quotes/page_loader.h"

namespace citrelle {

// Describes the abyss page to PageLoader purely through constants.
class TClassMultiElementEx_DF49E4 : public PageLoader {
public:
    // Stays above `kSource`, whose initializer uses it.
    static constexpr char kPageFile[] = "abyss.htm";
    // The markers include the page's tabs and CRLF pairs, so a change of indentation on the site
    // needs a change here. The null `endOfPageText` means this page has no closing text.
    static constexpr PageSource kSource = {
        .path = "/abyss/",
        .pageFile = kPageFile,
        .id = Source::abyss,
        .textStart = "\t\t</div>\r\n\t\t<div>",
        .textEnd = "</div>",
        .cutTextBlocks = false,
        .numberStart = "\t<div class=\"q\">\r\n\t\t<div class=\"vote\">\r\n\t\t\t",
        .numberEnd = "\r\n\t\t\t\t\t\t[ <a href=\"",
        .loadingText = "Идет подгрузка бездны...",
        .endOfPageText = nullptr,
    };

    explicit TClassMultiElementEx_DF49E4(const PageLoaderSettings& settings);
};

using AbyssPageLoader = TClassMultiElementEx_DF49E4;

}  // namespace citrelle
