#include "quotes/approved_page_loader.h"

namespace citrelle {

namespace {

const PageSource kApproved = {
    .path = "",
    .pageFile = TClassMultiElementEx_E086E8::kPageFile,
    .sourceNumber = 2,
    .textStart = "\t\t<div>",
    .textEnd = "</div>",
    .cutTextBlocks = true,
    .numberStart = "\t\t\t[<a href=\"/discuss/",
    .numberEnd = "\">обсудить</a>]",
    .loadingText = "Идет подгрузка аппрувира...",
    .endOfPageText = "Апрувир кончился",
};

}  // namespace

TClassMultiElementEx_E086E8::TClassMultiElementEx_E086E8(const PageLoaderSettings& settings)
    : PageLoader(kApproved, settings) {}

}  // namespace citrelle
