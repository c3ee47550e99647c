// What keeps a Windows test program apart from the others that run beside it
// under the same Wine, on the same display: a desktop of its own, so window
// lookups by title or at a point see only its own windows, and a registry
// branch of its own standing in for HKEY_CURRENT_USER, so the program's kept
// window position is never another test's.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "tests/support/temp_folder.h"

namespace citrelle::test {

// Creates the desktop "citrelle-test-<process id>" and moves the calling thread
// onto it; must come before the thread owns any window. Windows made by other
// threads stay on the process's first desktop: tests make theirs on this thread.
class OwnDesktop {
public:
    OwnDesktop();
    ~OwnDesktop();
    OwnDesktop(const OwnDesktop&) = delete;
    OwnDesktop& operator=(const OwnDesktop&) = delete;

    bool ok() const { return desktop_ != nullptr; }

private:
    HDESK desktop_ = nullptr;
    HDESK previous_ = nullptr;
};

// Maps HKEY_CURRENT_USER of this process to a fresh key under
// HKEY_CURRENT_USER\Software\citrelle-tests, removed again at the end.
class OwnUserRegistry {
public:
    OwnUserRegistry();
    ~OwnUserRegistry();
    OwnUserRegistry(const OwnUserRegistry&) = delete;
    OwnUserRegistry& operator=(const OwnUserRegistry&) = delete;

    bool ok() const { return key_ != nullptr; }

private:
    std::wstring path_;
    HKEY key_ = nullptr;
};

// Gives every test a fresh, empty per-user cache: %LOCALAPPDATA%, where the
// program keeps the quotes it reads offline, points to a folder of the test's
// own while it runs, removed after it, so no test serves quotes another left.
class OwnCachePerTest : public ::testing::EmptyTestEventListener {
public:
    void OnTestStart(const ::testing::TestInfo&) override;
    void OnTestEnd(const ::testing::TestInfo&) override;

private:
    std::unique_ptr<TempFolder> folder_;
};

// The name of the calling thread's desktop, as STARTUPINFOW.lpDesktop takes it.
std::wstring desktopName();

}  // namespace citrelle::test
