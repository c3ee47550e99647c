/*
 * Gives accessibility tools such as screen readers a COM object that describes one window and the
 * items of its list. answerAccessibleObject creates the object and has oleacc.dll turn it into a
 * message result; from then on tools call its methods directly. Those that need the element pass
 * through `ask` or `askChild`, which find it from the window handle on each call, check the
 * arguments and turn exceptions into error codes; `text` and `number` build on `askChild` to fill
 * in strings and numbers. The object holds no copy of the element's data, so answers follow its
 * current state.
 */
#include "core/win/accessible.h"

#include <oleacc.h>

#include <memory>
#include <new>
#include <string>

#include "core/element.h"
#include "core/win/win.h"

namespace citrelle {

namespace {

// The interface's own identifier: the toolchain's IID_IAccessible resolves to the
// import thunk of oleacc.dll's data export, not to the identifier, when linked
// statically, and every query with it is refused.
const IID& accessibleIid() {
    return __uuidof(IAccessible);
}

// oleacc.dll and oleaut32.dll, loaded when a tool first asks for an object
// rather than at every start, which few runs would repay: under Wine the two
// were some 0.6 MiB of the start's peak memory. From the system's folder only.
struct OleAccess {
    decltype(&LresultFromObject) lresultFromObject = nullptr;
    decltype(&AccessibleObjectFromWindow) accessibleObjectFromWindow = nullptr;
    decltype(&SysAllocStringLen) sysAllocStringLen = nullptr;
};

HMODULE loadSystemLibrary(const wchar_t* name) {
    wchar_t folder[MAX_PATH];
    const UINT n = GetSystemDirectoryW(folder, MAX_PATH);
    // On success the result is the length without the final null. A buffer that is too small gives
    // the size needed instead, and the folder text must then not be used.
    if (n == 0 || n >= MAX_PATH) return nullptr;
    return LoadLibraryW((std::wstring(folder, n) + L"\\" + name).c_str());
}

template <class Function>
void find(HMODULE module, const char* name, Function& out) {
    // A library that did not load leaves `out` at its initial null, just as a missing function
    // does, so callers have one test for both.
    if (module) out = reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

const OleAccess& oleAccess() {
    // A static local is initialised once, even with several threads asking. A failure is kept as
    // well: it is logged once and not tried again. The libraries are never freed, so the function
    // pointers stay valid for the rest of the run.
    static const OleAccess loaded = [] {
        OleAccess a;
        const HMODULE acc = loadSystemLibrary(L"oleacc.dll");
        find(acc, "LresultFromObject", a.lresultFromObject);
        find(acc, "AccessibleObjectFromWindow", a.accessibleObjectFromWindow);
        find(loadSystemLibrary(L"oleaut32.dll"), "SysAllocStringLen", a.sysAllocStringLen);
        if (!a.lresultFromObject || !a.accessibleObjectFromWindow || !a.sysAllocStringLen)
            engine().log().record("accessibility", "oleacc.dll or oleaut32.dll could not be loaded");
        return a;
    }();
    return loaded;
}

// The length is passed explicitly, so the text need not end at a null. Under COM's rules the
// string then belongs to the tool, which frees it. Null means that the function is unavailable or
// the allocation failed.
BSTR toBstr(const std::string& text) {
    const auto allocate = oleAccess().sysAllocStringLen;
    if (!allocate) return nullptr;
    const std::wstring w = wide(text);
    return allocate(w.data(), static_cast<UINT>(w.size()));
}

// What VariantInit does, without linking oleaut32.dll for it.
void clear(VARIANT* v) {
    // Just the type tag is written and nothing is released, so this suits output arguments, whose
    // old contents are undefined, and not a VARIANT that owns a string or an object.
    v->vt = VT_EMPTY;
}

// The object answers for the window's client area; child identifiers 1..n are
// the items of a list.
class WindowAccessible final : public IAccessible {
public:
    explicit WindowAccessible(HWND hwnd) : hwnd_(hwnd) {}
    ~WindowAccessible() = default;

    // IUnknown
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
        if (!out) return E_POINTER;
        // IAccessible derives from IDispatch and that from IUnknown, so a single pointer serves
        // all three identifiers.
        if (iid == IID_IUnknown || iid == IID_IDispatch || iid == accessibleIid()) {
            *out = static_cast<IAccessible*>(this);
            // The caller receives a reference of its own and must release it.
            AddRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return static_cast<ULONG>(InterlockedIncrement(&refs_)); }
    ULONG STDMETHODCALLTYPE Release() override {
        const LONG left = InterlockedDecrement(&refs_);
        if (left == 0) delete this;  // the last reference, a tool's or the answer's, owns the object
        return static_cast<ULONG>(left);
    }

    // IDispatch: tools call the interface's methods directly.
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override {
        // Zero announces that there is no type information, in line with the refusals of the
        // methods below.
        if (count) *count = 0;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override {
        return E_NOTIMPL;
    }

    HRESULT STDMETHODCALLTYPE get_accParent(IDispatch** parent) override {
        if (!parent) return E_POINTER;
        *parent = nullptr;
        // The window object of the same window, as the system's own objects answer.
        const auto objectFromWindow = oleAccess().accessibleObjectFromWindow;
        if (!objectFromWindow) return E_FAIL;
        return objectFromWindow(hwnd_, static_cast<DWORD>(OBJID_WINDOW), IID_IDispatch,
                                reinterpret_cast<void**>(parent));
    }
    HRESULT STDMETHODCALLTYPE get_accChildCount(long* count) override {
        return ask(count, [&](const AccessibleSource& s) {
            *count = s.accessibleItemCount();
            return S_OK;
        });
    }
    HRESULT STDMETHODCALLTYPE get_accChild(VARIANT, IDispatch** child) override {
        // Items are simple elements: they answer through this object.
        if (!child) return E_POINTER;
        *child = nullptr;
        return S_FALSE;
    }
    HRESULT STDMETHODCALLTYPE get_accName(VARIANT child, BSTR* name) override {
        // In these readers `item` is -1 for the window itself and otherwise an index counted from
        // 0. An empty string makes `text` answer S_FALSE, which is how items report that they have
        // no value, description or action.
        return text(child, name, [](const AccessibleSource& s, int item) {
            return item < 0 ? s.accessibleName() : s.accessibleItemName(item);
        });
    }
    HRESULT STDMETHODCALLTYPE get_accValue(VARIANT child, BSTR* value) override {
        return text(child, value, [](const AccessibleSource& s, int item) {
            return item < 0 ? s.accessibleValue() : std::string();
        });
    }
    HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT child, BSTR* description) override {
        return text(child, description, [](const AccessibleSource& s, int item) {
            return item < 0 ? s.accessibleDescription() : std::string();
        });
    }
    HRESULT STDMETHODCALLTYPE get_accRole(VARIANT child, VARIANT* role) override {
        return number(child, role, [](const AccessibleSource& s, int item) {
            return item < 0 ? s.accessibleRole() : long{ROLE_SYSTEM_LISTITEM};
        });
    }
    HRESULT STDMETHODCALLTYPE get_accState(VARIANT child, VARIANT* state) override {
        return number(child, state, [&](const AccessibleSource& s, int item) {
            // For the window, the bits that Windows knows are joined with those the element adds.
            // An item's bits come from the element alone.
            return item < 0 ? windowStates() | s.accessibleStates() : s.accessibleItemStates(item);
        });
    }
    HRESULT STDMETHODCALLTYPE get_accHelp(VARIANT, BSTR* help) override {
        if (help) *help = nullptr;
        return S_FALSE;
    }
    HRESULT STDMETHODCALLTYPE get_accHelpTopic(BSTR* file, VARIANT, long* topic) override {
        if (file) *file = nullptr;
        if (topic) *topic = 0;
        return S_FALSE;
    }
    HRESULT STDMETHODCALLTYPE get_accKeyboardShortcut(VARIANT, BSTR* keys) override {
        if (keys) *keys = nullptr;
        return S_FALSE;
    }
    HRESULT STDMETHODCALLTYPE get_accFocus(VARIANT* focus) override {
        return ask(focus, [&](const AccessibleSource& s) {
            clear(focus);
            // GetFocus sees the calling thread's windows only. When the focus is elsewhere the
            // tool gets an empty VARIANT with S_FALSE, which differs from child 0, the window
            // itself having it.
            if (GetFocus() != hwnd_) return S_FALSE;
            focus->vt = VT_I4;
            focus->lVal = s.accessibleFocusedItem() + 1;  // CHILDID_SELF when on no item
            return S_OK;
        });
    }
    HRESULT STDMETHODCALLTYPE get_accSelection(VARIANT* selection) override {
        return ask(selection, [&](const AccessibleSource& s) {
            clear(selection);
            const int selected = s.accessibleSelectedItem();
            if (selected < 0) return S_FALSE;
            selection->vt = VT_I4;
            // Child identifiers start at 1 because 0 is CHILDID_SELF, so the item with index 0 is
            // reported as 1.
            selection->lVal = selected + 1;
            return S_OK;
        });
    }
    HRESULT STDMETHODCALLTYPE get_accDefaultAction(VARIANT child, BSTR* action) override {
        return text(child, action, [](const AccessibleSource& s, int item) {
            return item < 0 ? s.accessibleAction() : std::string();
        });
    }
    HRESULT STDMETHODCALLTYPE accSelect(long, VARIANT) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE accLocation(long* left, long* top, long* width, long* height, VARIANT child) override {
        if (!left || !top || !width || !height) return E_POINTER;
        return askChild(child, [&](const AccessibleSource& s, int item) {
            RECT r{};
            if (item < 0) {
                GetClientRect(hwnd_, &r);
            } else if (!s.accessibleItemRect(item, r)) {
                return S_FALSE;
            }
            // Both branches leave client coordinates, while tools expect screen coordinates; the
            // two points are the rectangle's corners. A client area of 200 by 50 whose origin is
            // at (300, 400) on the screen becomes 300, 400, 500, 450, reported as left 300, top
            // 400, width 200, height 50.
            MapWindowPoints(hwnd_, nullptr, reinterpret_cast<POINT*>(&r), 2);
            *left = r.left, *top = r.top, *width = r.right - r.left, *height = r.bottom - r.top;
            return S_OK;
        });
    }
    HRESULT STDMETHODCALLTYPE accNavigate(long, VARIANT, VARIANT* end) override {
        if (end) clear(end);
        return S_FALSE;
    }
    HRESULT STDMETHODCALLTYPE accHitTest(long x, long y, VARIANT* hit) override {
        return ask(hit, [&](const AccessibleSource& s) {
            clear(hit);
            POINT at{x, y};
            // The tool passes screen coordinates, but the client rectangle and accessibleItemAt
            // work in client ones, so the conversion has to come before both.
            ScreenToClient(hwnd_, &at);
            RECT client{};
            GetClientRect(hwnd_, &client);
            if (!PtInRect(&client, at)) return S_FALSE;
            hit->vt = VT_I4;
            hit->lVal = s.accessibleItemAt(at) + 1;  // CHILDID_SELF when on no item
            return S_OK;
        });
    }
    HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT child) override {
        return askChild(child, [&](const AccessibleSource& s, int item) {
            // Items have no action of their own, and neither has a window whose element names
            // none; both are refused before any click is posted.
            if (item >= 0 || s.accessibleAction().empty()) return DISP_E_MEMBERNOTFOUND;
            // Posted: the click's chain runs from the message loop, not inside the tool's call.
            PostMessageW(hwnd_, BM_CLICK, 0, 0);
            return S_OK;
        });
    }
    HRESULT STDMETHODCALLTYPE put_accName(VARIANT, BSTR) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_accValue(VARIANT, BSTR) override { return E_NOTIMPL; }

private:
    // The element of the window, or nullptr once the window is gone.
    const AccessibleSource* source() const { return Win::fromHandle(hwnd_); }

    long windowStates() const {
        long states = 0;
        const auto style = GetWindowLongPtrW(hwnd_, GWL_STYLE);
        if (!IsWindowEnabled(hwnd_)) states |= STATE_SYSTEM_UNAVAILABLE;
        if (!IsWindowVisible(hwnd_)) states |= STATE_SYSTEM_INVISIBLE;
        if (style & WS_TABSTOP) states |= STATE_SYSTEM_FOCUSABLE;
        if (GetFocus() == hwnd_) states |= STATE_SYSTEM_FOCUSED;
        return states;
    }

    // Runs `answer` with the element; nothing may leave a call of another process.
    template <class Out, class Answer>
    HRESULT ask(Out* out, Answer answer) const {
        // Checked before the element is looked up, because the answers write through `out` without
        // testing it.
        if (!out) return E_POINTER;
        try {
            const AccessibleSource* s = source();
            // A tool may keep its reference after the window has been destroyed. It then gets this
            // error, and no pointer to the former element is used.
            return s ? answer(*s) : RPC_E_DISCONNECTED;
        } catch (const std::bad_alloc&) {
            return E_OUTOFMEMORY;
        } catch (...) {
            return E_FAIL;
        }
    }
    // The same for `child`: -1 for the window itself, else the item's index.
    template <class Answer>
    HRESULT askChild(const VARIANT& child, Answer answer) const {
        try {
            const AccessibleSource* s = source();
            if (!s) return RPC_E_DISCONNECTED;
            if (child.vt != VT_I4) return E_INVALIDARG;
            if (child.lVal == CHILDID_SELF) return answer(*s, -1);
            // The count is asked for anew on each call, so an identifier kept from a longer list
            // is refused. With 3 items, 1 to 3 are accepted and become the indexes 0 to 2, while 4
            // is an invalid argument.
            if (child.lVal < 1 || child.lVal > s->accessibleItemCount()) return E_INVALIDARG;
            return answer(*s, static_cast<int>(child.lVal - 1));
        } catch (const std::bad_alloc&) {
            return E_OUTOFMEMORY;
        } catch (...) {
            return E_FAIL;
        }
    }
    template <class Read>
    HRESULT text(const VARIANT& child, BSTR* out, Read read) const {
        if (!out) return E_POINTER;
        *out = nullptr;
        // The output is already null at this point, so a refused child, a vanished window or an
        // exception in `read` leaves the tool no stray pointer to free.
        return askChild(child, [&](const AccessibleSource& s, int item) {
            const std::string value = read(s, item);
            if (value.empty()) return S_FALSE;
            *out = toBstr(value);
            return *out ? S_OK : E_OUTOFMEMORY;
        });
    }
    template <class Read>
    HRESULT number(const VARIANT& child, VARIANT* out, Read read) const {
        if (!out) return E_POINTER;
        // Emptied before the child is checked, so that a refused child or a vanished window leaves
        // a defined VARIANT behind.
        clear(out);
        return askChild(child, [&](const AccessibleSource& s, int item) {
            out->vt = VT_I4;
            out->lVal = read(s, item);
            return S_OK;
        });
    }

    // Starts at 1 for the creator, which gives that reference up in answerAccessibleObject.
    LONG refs_ = 1;
    // Kept as a handle and not as a pointer to the element, since the object can outlive both.
    HWND hwnd_;
};

}  // namespace

LRESULT answerAccessibleObject(HWND hwnd, WPARAM flags) {
    const auto fromObject = oleAccess().lresultFromObject;
    // Without the library no object is created, and 0 says that the window offers none.
    if (!fromObject) return 0;
    // From here the object lives by its references: the answer takes one of its own.
    WindowAccessible* object = std::make_unique<WindowAccessible>(hwnd).release();
    const LRESULT result = fromObject(accessibleIid(), flags, object);
    // Drops the creator's reference. If the call above failed without keeping one, the count
    // reaches 0 here and the object deletes itself, so `object` must not be used after this line.
    object->Release();
    // Failures arrive as an HRESULT inside the message result and are turned into 0, so that no
    // error code is taken for an object.
    return FAILED(result) ? 0 : result;
}

}  // namespace citrelle
