// The navigation bar along the bottom of the main window: the number of the
// quote shown as a link to its page, links to the home page and to the quote
// site, the two traffic counters, and the button group.
//
// Inputs: `number`, the quote number (caption of the number link, any type,
// as text); `sessionTraffic` and `totalTraffic`, the traffic texts;
// `previousEnabled` ("<<< Назад") and `shown` (the bar), by the truth rule.
// Outputs (NULL): `next`; `openQuotePage`, the number link clicked; `add` to
// the favourites; `previous`; `spare` never fires.
// Data outputs: `currentNumber`, the number link's caption ("----" until
// `number` first arrives); `previousButton`, `nextButton`, `addButton`: the
// window handles of "<<< Назад", "Дальше >>>" and the add button.
#pragma once

#include <string>
#include <string_view>

#include "core/container.h"
#include "core/win/win.h"

namespace citrelle {

class MultiElement;
class THILabel;
class THIPanel;

// The host and port of a web address ("http://127.0.0.1:8314/" gives
// "127.0.0.1:8314"): what a link to it shows.
std::string linkCaption(std::string_view address);

class TClassChildPanel_DBF628 : public Container {
public:
    struct In {
        enum : std::uint16_t { number = 0, sessionTraffic, totalTraffic, previousEnabled, shown, count };
    };
    struct Out {
        enum : std::uint16_t { next = 0, openQuotePage = 1, spare = 2, add = 3, previous = 4, count = 5 };
    };
    struct Get {
        enum : std::uint16_t { currentNumber = 0, previousButton = 1, nextButton = 2, addButton = 3, count = 4 };
    };

    // `parent`: the main window. `siteUrl`: the quote site's base address,
    // without a trailing slash; `homeUrl`: the program's home page.
    TClassChildPanel_DBF628(Win& parent, std::string siteUrl, std::string homeUrl);

    THIPanel& panel() { return *panel_; }
    THILabel& numberLink() { return *number_; }
    THILabel& homeLink() { return *home_; }
    THILabel& siteLink() { return *site_; }
    THILabel& sessionTraffic() { return *session_; }
    THILabel& totalTraffic() { return *total_; }
    // The host of the button group; its container is ButtonGroup.
    MultiElement& buttonGroup() { return *group_; }

private:
    THIPanel* panel_;
    THILabel* number_;
    THILabel* home_;
    THILabel* site_;
    THILabel* session_;
    THILabel* total_;
    MultiElement* group_;
};

using NavigationBar = TClassChildPanel_DBF628;

}  // namespace citrelle
