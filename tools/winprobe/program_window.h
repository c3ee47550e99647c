// Finding the running Citrelle from outside and reading it: what the probes share.
// Windows are seen, and can be sent messages, only from their own desktop.
#pragma once

#include <windows.h>

#include <chrono>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "citrelle_version.h"

namespace citrelle::probe {

inline constexpr std::wstring_view kMainTitle = L"Citrelle " CITRELLE_VERSION;
// A hung program must not hang a probe: no message waits longer for an answer.
inline constexpr UINT kHungMs = 5000;
// The longest the program's window may take to answer a message.
inline constexpr long kAnswerLimitMs = 200;
// The longest a probe waits for the program to exit after a close.
inline constexpr std::chrono::seconds kExitLimit{10};
// Texts a source shows in the quote view while it waits for its transfer.
inline constexpr std::wstring_view kLoadingTexts[] = {
    L"Загрузка цитаты, подождите.......",
    L"Идет подгрузка бездны...",
    L"Идет подгрузка аппрувира...",
};
// One of kLoadingTexts, or of `alsoLoading` (texts a probe counts as loading too).
bool isLoadingText(std::wstring_view text, std::span<const std::wstring_view> alsoLoading = {});

// The running program as found on its desktop.
struct FoundProgram {
    HWND main = nullptr;
    HWND view = nullptr;
    DWORD pid = 0;
    long startMs = 0;  // from the start of the wait until the view was there
};
// Enters the desktop `name` (and starts the program there when the environment's
// CITRELLE_START_PROGRAM names it) and waits there for the main window and its quote view,
// looking every `poll` until `limit` has passed; the desktop itself may come late
// while the program starts. On failure it says on stderr, after `probeName`, what it
// found of the program and when.
std::optional<FoundProgram> waitForProgram(const std::string& name, std::chrono::milliseconds limit,
                                           std::chrono::milliseconds poll, const char* probeName);
// A visible dialog window (a message box, the save dialog) of the process `pid`, or null.
HWND findDialog(DWORD pid);
// Closes the program and prints "exit_ms" (-1: no exit within kExitLimit) and "exit_code".
void closeAndTime(HWND main, HANDLE process);

// What a probe started with the one argument kKeepDesktop does instead: it keeps the
// desktop it was started on open until it is ended. A Wine desktop closes once no
// program is left on it, and making one anew costs each run the start of an explorer.
inline constexpr std::wstring_view kKeepDesktop = L"--keep-desktop";
bool startedToKeepDesktop();
int keepDesktop();

// Moves the calling thread to the desktop `name`; false while it does not exist.
// Must come before the thread owns any window; the handle stays open for the process's life.
bool enterDesktop(const std::string& name);

// The top-level window titled kMainTitle ("Citrelle 2.0"), or null.
HWND findMainWindow();
// The quote view: the main window's own EDIT child, or null while it is not made yet.
// Only a direct child will do: the favourites' memo, one level deeper, is made first.
HWND findQuoteView(HWND main);
// The first child window of `main` (at any depth) whose text is `text`, or null.
HWND findChildWithText(HWND main, std::wstring_view text);
// The first descendant of `main`, at any depth, of that window class (case ignored).
HWND findChildOfClass(HWND main, std::wstring_view className);
// The first visible child window of `main` (at any depth) whose text starts with `prefix`, or null.
HWND findVisibleChildStartingWith(HWND main, std::wstring_view prefix);

// The control's text read with WM_GETTEXT, the way from another process; nothing
// when the control does not answer within `timeoutMs`.
std::optional<std::wstring> controlText(HWND control, UINT timeoutMs);

// The favourites list, or null while it is not made.
HWND findFavouritesList(HWND main);
// The number of a list box's items, or nothing when it does not answer.
std::optional<int> listCount(HWND list);
// Every item text of a list, read as screen readers read a list of another process:
// through the accessibility interface (the list's list items and their names). Needs
// COM on the calling thread. Nothing when the list gives no accessibility object.
std::optional<std::vector<std::wstring>> accessibleListItems(HWND list);

std::string toUtf8(std::wstring_view text);
// Writes the bytes as they are (no CR added before LF) and flushes.
void writeStdout(const std::string& bytes);

}  // namespace citrelle::probe
