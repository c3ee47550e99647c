// Owners of the system handles the window elements hold. Each frees its handle
// exactly once, when the owner goes away or is reset.
#pragma once

#include <windows.h>

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>

#include "core/codepage.h"

namespace citrelle {

namespace handles {
struct DestroyWindowFree {
    void operator()(HWND h) const { DestroyWindow(h); }
};
struct GdiObjectFree {
    void operator()(void* h) const { DeleteObject(static_cast<HGDIOBJ>(h)); }
};
struct IconFree {
    void operator()(HICON h) const { DestroyIcon(h); }
};
struct MenuFree {
    void operator()(HMENU h) const { DestroyMenu(h); }
};
struct HandleFree {
    void operator()(HANDLE h) const { CloseHandle(h); }
};
template <class H, class Free>
using Owner = std::unique_ptr<std::remove_pointer_t<H>, Free>;
}  // namespace handles

using UniqueWindow = handles::Owner<HWND, handles::DestroyWindowFree>;
using UniqueFont = handles::Owner<HFONT, handles::GdiObjectFree>;
using UniqueBrush = handles::Owner<HBRUSH, handles::GdiObjectFree>;
using UniqueBitmap = handles::Owner<HBITMAP, handles::GdiObjectFree>;
using UniqueIcon = handles::Owner<HICON, handles::IconFree>;
using UniqueMenu = handles::Owner<HMENU, handles::MenuFree>;
// A kernel handle (a file, a file mapping); null when there is none.
using UniqueHandle = handles::Owner<HANDLE, handles::HandleFree>;

// The owner of a handle CreateFileW returned: null for its INVALID_HANDLE_VALUE.
inline UniqueHandle ownFile(HANDLE h) {
    return UniqueHandle(h == INVALID_HANDLE_VALUE ? nullptr : h);
}

// UTF-16 text of the program's Windows-1251 text, for the W functions.
inline std::wstring wide(std::string_view text) {
    std::u16string u = cp1251ToUtf16(text);
    return std::wstring(u.begin(), u.end());
}

// The program's Windows-1251 text of a UTF-16 text from a W function.
inline std::string narrow(std::wstring_view text) {
    return utf16ToCp1251(std::u16string_view(reinterpret_cast<const char16_t*>(text.data()), text.size()));
}

}  // namespace citrelle
