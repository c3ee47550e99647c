#include "quotes/abyss_page_loader.h"

namespace citrelle {

namespace {

const PageSource kAbyss = {
    .path = "/abyss/",
    .pageFile = TClassMultiElementEx_DF49E4::kPageFile,
    .sourceNumber = 0,
    .textStart = "\t\t</div>\r\n\t\t<div>",
    .textEnd = "</div>",
    .cutTextBlocks = false,
    .numberStart = "\t<div class=\"q\">\r\n\t\t<div class=\"vote\">\r\n\t\t\t",
    .numberEnd = "\r\n\t\t\t\t\t\t[ <a href=\"",
    .loadingText = "Идет подгрузка бездны...",
    .endOfPageText = nullptr,
};

}  // namespace

TClassMultiElementEx_DF49E4::TClassMultiElementEx_DF49E4(const PageLoaderSettings& settings)
    : PageLoader(kAbyss, settings) {}

}  // namespace citrelle
