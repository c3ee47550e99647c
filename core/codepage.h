// The one conversion between the program's Windows-1251 text and UTF-16.
// Window code converts here, and only where text meets a window or a file name.
#pragma once

#include <string>
#include <string_view>

namespace citrelle {

// Every byte maps to one UTF-16 unit (0x98, unassigned in 1251, maps to U+FFFD).
std::u16string cp1251ToUtf16(std::string_view text);
// Characters outside Windows-1251 become '?'.
std::string utf16ToCp1251(std::u16string_view text);

// Decimal and hexadecimal character references of HTML ("&#39;", "&#x2014;")
// turned into their Windows-1251 characters. A reference to a character 1251
// does not have (or to NUL), or one not closed by ";", stays as written.
std::string decodeCharacterReferences(std::string_view text);
// The other way: "&", "<", ">" and '"' as their named entities, all else unchanged.
std::string escapeHtml(std::string_view text);

// Search folding: Latin and Cyrillic capitals become small letters, and ё
// becomes е, which Russian text often writes in its place. Other bytes stay.
char foldCase1251(char c);
// Whether `text` holds `part`, both folded; an empty part is in every text.
bool containsFolded(std::string_view text, std::string_view part);

// Convenience for tests and tools that hold UTF-8 (source literals).
std::string utf8ToCp1251(std::string_view utf8);
std::string cp1251ToUtf8(std::string_view text);

}  // namespace citrelle
