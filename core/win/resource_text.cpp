/*
 * Looks a resource up in the running executable and copies it into a string of its own, so callers
 * hold no pointer into the module.
 */
#include "core/win/resource_text.h"

#include <windows.h>

#include <cstring>

namespace citrelle {

std::string resourceText(const char* name, int type) {
    HMODULE module = GetModuleHandleW(nullptr);
    HRSRC found = FindResourceA(module, name, MAKEINTRESOURCEA(type));
    if (!found) return {};
    HGLOBAL loaded = LoadResource(module, found);
    const char* bytes = loaded ? static_cast<const char*>(LockResource(loaded)) : nullptr;
    if (!bytes) return {};
    const DWORD size = SizeofResource(module, found);
    // Resource data need not end in a NUL, so the search and the copy stop at its size.
    const char* end = static_cast<const char*>(std::memchr(bytes, '\0', size));
    const std::string raw(bytes, end ? end : bytes + size);
    // The file may have been checked out with either line ending.
    std::string text;
    text.reserve(raw.size() + raw.size() / 16);
    for (std::size_t i = 0; i < raw.size(); ++i) {
        // "a\nb\r\nc" becomes "a\r\nb\r\nc"; a CR standing alone stays as it is.
        if (raw[i] == '\n' && (i == 0 || raw[i - 1] != '\r')) text += '\r';
        text += raw[i];
    }
    return text;
}

}  // namespace citrelle
