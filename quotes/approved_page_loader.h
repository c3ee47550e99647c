// The approved-quotes page loader: the quotes of the site's main page.
#pragma once

#include "quotes/page_loader.h"

namespace citrelle {

// Describes the site's main page to PageLoader purely through constants.
class TClassMultiElementEx_E086E8 : public PageLoader {
public:
    // Stays above `kSource`, whose initializer uses it.
    static constexpr char kPageFile[] = "approved.htm";
    // A quote's number is what stands between `numberStart` and `numberEnd`, so "/discuss/123"
    // followed by the end marker gives "123". Unlike the abyss, this page has an end text.
    static constexpr PageSource kSource = {
        .path = "",
        .pageFile = kPageFile,
        .id = Source::approved,
        .textStart = "\t\t<div>",
        .textEnd = "</div>",
        .cutTextBlocks = true,
        .numberStart = "\t\t\t[<a href=\"/discuss/",
        .numberEnd = "\">обсудить</a>]",
        .loadingText = "Идет подгрузка аппрувира...",
        .endOfPageText = "Апрувир кончился",
    };

    explicit TClassMultiElementEx_E086E8(const PageLoaderSettings& settings);
};

using ApprovedPageLoader = TClassMultiElementEx_E086E8;

}  // namespace citrelle
