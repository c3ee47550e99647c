// Line-break rules of the text controls, kept apart from the windows so they
// can be checked on any platform. All texts are Windows-1251 bytes.
#pragma once

#include <string>
#include <string_view>

namespace citrelle {

// The text of a memo as its `text` output gives it: split into lines at each
// CR (a LF right after it belongs to the break) and joined again with CR LF
// after every line, the last one included. A lone LF is an ordinary character.
// An empty text stays empty.
std::string memoText(std::string_view text);

// Every line break, whether CR LF, a lone CR or a lone LF, becomes CR LF.
// Nothing is appended at the end.
std::string normalizeLineBreaks(std::string_view text);
// True when every line break of the text is CR LF already.
bool hasNormalLineBreaks(std::string_view text);

// The folders an INI file name may start from.
struct IniFolders {
    std::string windows;  // "%windir%"
    std::string temp;     // "%tmpdir%"
    std::string system;   // "%sysdir%"
    std::string program;  // with a trailing backslash
};

// Expands "%windir%", "%tmpdir%" and "%sysdir%" (the folders without a trailing
// backslash), then prefixes the program folder when no folder part is left.
// An empty name stays empty: there is no file to name.
std::string resolveIniFileName(std::string_view name, const IniFolders& folders);

// Definitions.

inline std::string memoText(std::string_view text) {
    std::string out;
    out.reserve(text.size() + 2);
    std::size_t i = 0;
    while (i < text.size()) {
        std::size_t cr = text.find('\r', i);
        if (cr == std::string_view::npos) cr = text.size();
        out.append(text.substr(i, cr - i));
        out.append("\r\n");
        i = cr + 1;
        if (cr < text.size() && i < text.size() && text[i] == '\n') ++i;
    }
    return out;
}

inline bool hasNormalLineBreaks(std::string_view text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c != '\r' && c != '\n') continue;
        if (c == '\n' || i + 1 == text.size() || text[i + 1] != '\n') return false;
        ++i;
    }
    return true;
}

inline std::string normalizeLineBreaks(std::string_view text) {
    std::string out;
    out.reserve(text.size() + text.size() / 16);
    // Runs without a lone CR or LF are copied whole: a page holds megabytes of them.
    std::size_t run = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c != '\r' && c != '\n') continue;
        if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            ++i;
            continue;
        }
        out.append(text.substr(run, i - run));
        out.append("\r\n");
        run = i + 1;
    }
    out.append(text.substr(run));
    return out;
}

namespace detail {

inline std::string withoutTrailingSlash(std::string folder) {
    while (!folder.empty() && (folder.back() == '\\' || folder.back() == '/')) folder.pop_back();
    return folder;
}

inline void replaceAll(std::string& s, std::string_view what, const std::string& with) {
    for (std::size_t at = s.find(what); at != std::string::npos; at = s.find(what, at + with.size())) {
        s.replace(at, what.size(), with);
    }
}

}  // namespace detail

inline std::string resolveIniFileName(std::string_view name, const IniFolders& folders) {
    std::string file(name);
    if (file.empty()) return file;
    detail::replaceAll(file, "%windir%", detail::withoutTrailingSlash(folders.windows));
    detail::replaceAll(file, "%tmpdir%", detail::withoutTrailingSlash(folders.temp));
    detail::replaceAll(file, "%sysdir%", detail::withoutTrailingSlash(folders.system));
    if (file.find_first_of("\\/:") == std::string::npos) file = folders.program + file;
    return file;
}

}  // namespace citrelle
