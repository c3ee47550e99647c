// The approved-quotes page loader: the quotes of the site's main page.
#pragma once

#include "quotes/page_loader.h"

namespace citrelle {

class TClassMultiElementEx_E086E8 : public PageLoader {
public:
    static constexpr char kPageFile[] = "approved.htm";

    explicit TClassMultiElementEx_E086E8(const PageLoaderSettings& settings);
};

}  // namespace citrelle
