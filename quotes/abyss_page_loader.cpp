/*
 * Passes the abyss page's constant description to PageLoader, adding no behaviour.
 */
#include "quotes/abyss_page_loader.h"

namespace citrelle {

TClassMultiElementEx_DF49E4::TClassMultiElementEx_DF49E4(const PageLoaderSettings& settings)
    : PageLoader(kSource, settings) {}

}  // namespace citrelle
