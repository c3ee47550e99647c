/*
 * Gives a test process its own desktop and HKEY_CURRENT_USER, and each test its own LOCALAPPDATA
 * folder. Desktop and registry are set up in constructors and undone in destructors. A failed
 * setup leaves a null handle, which ok() reports and which makes the destructor do nothing. The
 * process id in both names keeps programs running side by side apart.
 */
#include "tests/support/win/isolation.h"

namespace citrelle::test {

namespace {

std::wstring processTag() {
    return L"citrelle-test-" + std::to_wstring(GetCurrentProcessId());
}

}  // namespace

OwnDesktop::OwnDesktop() : previous_(GetThreadDesktop(GetCurrentThreadId())) {
    desktop_ = CreateDesktopW(processTag().c_str(), nullptr, nullptr, 0, GENERIC_ALL, nullptr);
    if (desktop_ && !SetThreadDesktop(desktop_)) {
        CloseDesktop(desktop_);
        desktop_ = nullptr;
    }
}

OwnDesktop::~OwnDesktop() {
    // A thread that still owns windows cannot leave its desktop; the process's end closes it then.
    if (desktop_ && SetThreadDesktop(previous_)) CloseDesktop(desktop_);
}

OwnUserRegistry::OwnUserRegistry() : path_(L"Software\\citrelle-tests\\" + processTag()) {
    // A key left by an ended test that had the same process id starts empty again.
    RegDeleteTreeW(HKEY_CURRENT_USER, path_.c_str());
    if (RegCreateKeyExW(HKEY_CURRENT_USER, path_.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key_, nullptr) !=
        ERROR_SUCCESS) {
        key_ = nullptr;
        return;
    }
    // From here on HKEY_CURRENT_USER resolves to key_, so the delete and create above had to come
    // first to reach the real branch.
    if (RegOverridePredefKey(HKEY_CURRENT_USER, key_) != ERROR_SUCCESS) {
        RegCloseKey(key_);
        key_ = nullptr;
    }
}

OwnUserRegistry::~OwnUserRegistry() {
    if (!key_) return;
    // Lifted first, because path_ is relative to the real branch and the delete below would
    // otherwise search inside the test's own key.
    RegOverridePredefKey(HKEY_CURRENT_USER, nullptr);
    RegCloseKey(key_);
    RegDeleteTreeW(HKEY_CURRENT_USER, path_.c_str());
}

void OwnCachePerTest::OnTestStart(const ::testing::TestInfo&) {
    folder_ = std::make_unique<TempFolder>();
    SetEnvironmentVariableW(L"LOCALAPPDATA", folder_->path().c_str());
}

void OwnCachePerTest::OnTestEnd(const ::testing::TestInfo&) {
    SetEnvironmentVariableW(L"LOCALAPPDATA", nullptr);
    folder_.reset();
}

std::wstring desktopName() {
    HDESK desktop = GetThreadDesktop(GetCurrentThreadId());
    wchar_t name[128] = {};
    if (!GetUserObjectInformationW(desktop, UOI_NAME, name, sizeof name, nullptr)) return {};
    return name;
}

}  // namespace citrelle::test
