// The abyss page loader: the site's page of new quotes, "/abyss/".
#pragma once

#include "quotes/page_loader.h"

namespace citrelle {

class TClassMultiElementEx_DF49E4 : public PageLoader {
public:
    static constexpr char kPageFile[] = "abyss.htm";

    explicit TClassMultiElementEx_DF49E4(const PageLoaderSettings& settings);
};

}  // namespace citrelle
