// citrelle-launch-reference: about the least a Win32 program can do to show one random
// quote: a window with an EDIT control, one WinINet request on a worker thread and the
// answer, converted from Windows-1251, put into the control. The launch benchmark runs
// it beside Citrelle under the same Wine, so that Citrelle's start-up time and memory
// are judged against what the platform itself costs.
//
//   citrelle-launch-reference URL [WINDOWS [tray]]
//
// WINDOWS plain child windows (static labels), each raised to the top as Citrelle
// raises its own, and with "tray" a notification-area icon, added once the answer
// is shown (Citrelle adds its own once idle): what Citrelle's count of windows and
// its icon cost the platform alone.
//
// citrelle-launch-reference-cc is the same program carrying Citrelle's manifest, which
// asks for version 6 of the common controls, and initialising them as Citrelle does:
// what that manifest alone costs the platform.
#include <windows.h>
#include <shellapi.h>
#include <wininet.h>
#ifdef CITRELLE_REFERENCE_COMMON_CONTROLS
#include <commctrl.h>
#endif

#include <future>
#include <memory>
#include <string>
#include <thread>

namespace {

constexpr wchar_t kTitle[] = L"Citrelle launch reference";
constexpr wchar_t kClassName[] = L"CitrelleLaunchReference";
// Posted by the worker once the answer (or the reason there is none) is ready.
constexpr UINT kAnswerReady = WM_APP + 1;

struct InternetHandleClose {
    void operator()(HINTERNET handle) const { InternetCloseHandle(handle); }
};
using InternetHandle = std::unique_ptr<void, InternetHandleClose>;

struct ArgumentsFree {
    void operator()(LPWSTR* arguments) const { LocalFree(arguments); }
};

// The site answers in Windows-1251 with bare LF line ends; an EDIT control breaks
// lines only at CR LF.
std::wstring fromWindows1251(const std::string& bytes) {
    std::wstring wide;
    if (!bytes.empty()) {
        const int size = static_cast<int>(bytes.size());
        wide.resize(static_cast<std::size_t>(MultiByteToWideChar(1251, 0, bytes.data(), size, nullptr, 0)));
        MultiByteToWideChar(1251, 0, bytes.data(), size, wide.data(), static_cast<int>(wide.size()));
    }
    std::wstring text;
    text.reserve(wide.size() + wide.size() / 16);
    for (const wchar_t c : wide) {
        if (c == L'\n' && (text.empty() || text.back() != L'\r')) text += L'\r';
        text += c;
    }
    return text;
}

std::wstring failure(const wchar_t* step) {
    return std::wstring(L"Ошибка: ") + step + L" " + std::to_wstring(GetLastError());
}

std::wstring fetch(const std::wstring& url) {
    const InternetHandle session(InternetOpenW(kTitle, INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0));
    if (!session) return failure(L"InternetOpenW");
    const InternetHandle request(InternetOpenUrlW(session.get(), url.c_str(), nullptr, 0,
                                                  INTERNET_FLAG_RELOAD | INTERNET_FLAG_NO_CACHE_WRITE |
                                                      INTERNET_FLAG_NO_UI,
                                                  0));
    if (!request) return failure(L"InternetOpenUrlW");
    std::string body;
    char buffer[4096];
    for (;;) {
        DWORD read = 0;
        if (!InternetReadFile(request.get(), buffer, sizeof buffer, &read)) return failure(L"InternetReadFile");
        if (read == 0) break;
        body.append(buffer, read);
    }
    return fromWindows1251(body);
}

constexpr UINT kTrayIconId = 1;

struct WindowState {
    int labels = 0;
    bool trayIcon = false;
    HWND edit = nullptr;
    std::future<std::wstring> answer;
};

LRESULT CALLBACK windowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* state = reinterpret_cast<WindowState*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    switch (message) {
    case WM_CREATE: {
        state = static_cast<WindowState*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(state));
        // A child window is destroyed with its parent: the main window owns it.
        state->edit = CreateWindowExW(WS_EX_CLIENTEDGE, L"EDIT", L"",
                                      WS_CHILD | WS_VISIBLE | WS_VSCROLL | ES_MULTILINE | ES_AUTOVSCROLL |
                                          ES_READONLY,
                                      0, 0, 0, 0, hwnd, nullptr, GetModuleHandleW(nullptr), nullptr);
        for (int i = 0; i < state->labels; ++i) {
            const HWND label = CreateWindowExW(0, L"STATIC", L"Label", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS,
                                               10 * i, 0, 60, 20, hwnd, nullptr, GetModuleHandleW(nullptr), nullptr);
            SendMessageW(label, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)), FALSE);
            SetWindowPos(label, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        }
        return state->edit ? 0 : -1;
    }
    case WM_SIZE:
        MoveWindow(state->edit, 0, 0, LOWORD(lParam), HIWORD(lParam), TRUE);
        return 0;
    case kAnswerReady:
        SetWindowTextW(state->edit, state->answer.get().c_str());
        if (state->trayIcon) {
            NOTIFYICONDATAW icon{};
            icon.cbSize = sizeof icon;
            icon.hWnd = hwnd;
            icon.uID = kTrayIconId;
            icon.uFlags = NIF_ICON | NIF_TIP;
            icon.hIcon = LoadIconW(nullptr, MAKEINTRESOURCEW(32512));  // IDI_APPLICATION
            lstrcpynW(icon.szTip, kTitle, ARRAYSIZE(icon.szTip));
            Shell_NotifyIconW(NIM_ADD, &icon);
        }
        return 0;
    case WM_DESTROY:
        if (state->trayIcon) {
            NOTIFYICONDATAW icon{};
            icon.cbSize = sizeof icon;
            icon.hWnd = hwnd;
            icon.uID = kTrayIconId;
            Shell_NotifyIconW(NIM_DELETE, &icon);
        }
        PostQuitMessage(0);
        return 0;
    default:
        return DefWindowProcW(hwnd, message, wParam, lParam);
    }
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int show) {
#ifdef CITRELLE_REFERENCE_COMMON_CONTROLS
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES | ICC_WIN95_CLASSES};
    InitCommonControlsEx(&controls);
#endif
    int count = 0;
    const std::unique_ptr<LPWSTR, ArgumentsFree> arguments(CommandLineToArgvW(GetCommandLineW(), &count));
    if (!arguments || count < 2 || count > 4) return 2;
    const std::wstring url = arguments.get()[1];
    const int labels = count > 2 ? _wtoi(arguments.get()[2]) : 0;
    const bool trayIcon = count > 3 && lstrcmpW(arguments.get()[3], L"tray") == 0;

    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = windowProc;
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));  // IDC_ARROW
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    windowClass.lpszClassName = kClassName;
    if (!RegisterClassExW(&windowClass)) return 1;

    std::promise<std::wstring> answer;
    WindowState state{labels, trayIcon, nullptr, answer.get_future()};
    // Citrelle's main window has the same size.
    const HWND window = CreateWindowExW(0, kClassName, kTitle, WS_OVERLAPPEDWINDOW, 20, 50, 635, 570, nullptr,
                                        nullptr, instance, &state);
    if (!window) return 1;
    ShowWindow(window, show);

    // Joined before `answer` and `state` go: a transfer still running when the window
    // closes ends within WinINet's own time-outs.
    const std::jthread worker([&answer, &url, window] {
        answer.set_value(fetch(url));
        PostMessageW(window, kAnswerReady, 0, 0);
    });

    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    return static_cast<int>(msg.wParam);
}
