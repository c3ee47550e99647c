// The pieces of the HTML page the favourites are exported as: the header with
// the home-page link, one block per quote, the footer, and the file name the
// save dialog proposes. All text is Windows-1251, as the page declares.
//
// Quote texts come from the site and from a file the user may edit, so every
// text and number that goes into the page is escaped: the page shows a quote's
// characters and never runs or formats them.
#pragma once

#include <string>
#include <string_view>

namespace citrelle {

// The header text (resource "Str3") with its "%1" filled with the escaped home-page address.
std::string htmlHeader(std::string_view headerText, std::string_view homeUrl);

// One quote's block: its number and its text escaped, each CR LF of the text
// as "<br>". Filled in one pass, so a "%2" in the text stays "%2".
std::string htmlQuoteBlock(std::string_view text, std::string_view number);

// The footer with the link to the home page.
std::string htmlFooter(std::string_view homeUrl);

// The name the save dialog proposes: the quote number when it is all digits,
// otherwise "citrelle", so nothing from a page or a file ever reaches the
// name as a folder or a reserved character.
std::string proposedFileName(std::string_view number);

}  // namespace citrelle
