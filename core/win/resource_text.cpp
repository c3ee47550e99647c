#include "core/win/resource_text.h"

#include <windows.h>

#include "core/win/handles.h"

namespace citrelle {

std::string resourceText(std::string_view name) {
    constexpr WORD kTextType = 100;
    HMODULE module = GetModuleHandleW(nullptr);
    // Resources stay loaded while the executable runs: nothing to free.
    HRSRC found = FindResourceW(module, wide(name).c_str(), MAKEINTRESOURCEW(kTextType));
    if (!found) return {};
    HGLOBAL loaded = LoadResource(module, found);
    const void* bytes = loaded ? LockResource(loaded) : nullptr;
    if (!bytes) return {};
    std::string_view text(static_cast<const char*>(bytes), SizeofResource(module, found));
    return std::string(text.substr(0, text.find('\0')));
}

}  // namespace citrelle
