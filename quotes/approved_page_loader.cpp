/*
 * Passes the main page's constant description to PageLoader, adding no behaviour.
 */
#include "quotes/approved_page_loader.h"

namespace citrelle {

TClassMultiElementEx_E086E8::TClassMultiElementEx_E086E8(const PageLoaderSettings& settings)
    : PageLoader(kSource, settings) {}

}  // namespace citrelle
