// Starts the native local quote site from a Windows test running under Wine, and
// drives its fault modes and request log through the site's control paths.
//
//   citrelle::test::QuoteSite site;
//   const std::string base = site.start("--per-page 3");   // "http://127.0.0.1:PORT"
//   site.setFault("error", "/abyss/");
//   ... run the code under test against base ...
//   auto log = site.requestLog();
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace citrelle::test {

struct LoggedRequest {
    std::string path;
    std::size_t bytes = 0;    // body bytes the site sent
    std::vector<int> quotes;  // numbers of the quotes in that answer, in page order
};

class QuoteSite {
public:
    QuoteSite();
    ~QuoteSite();  // asks the site to quit and waits until its port is closed
    QuoteSite(const QuoteSite&) = delete;
    QuoteSite& operator=(const QuoteSite&) = delete;

    // Starts the site on a free port; extraFlags (UTF-8) are appended to its command line,
    // e.g. "--per-page 3 --seed 7"; file names in them are Linux paths. Returns the base
    // address "http://127.0.0.1:PORT". Throws std::runtime_error when the site does not come up.
    std::string start(const std::string& extraFlags = {});
    // Starts the site as start() does, serving also over TLS with the certificate and key
    // (PEM files, Linux paths). Returns the TLS address "https://127.0.0.1:PORT".
    std::string startWithTls(const std::string& certificateFile, const std::string& keyFile);

    std::string baseUrl() const;
    int port() const { return port_; }

    // mode: delay and stall (amount: milliseconds), drop, error, nomarkers, empty, huge, endless, size
    // (amount: bytes of the answer); path as requested, e.g. "/abyss/".
    void setFault(const std::string& mode, const std::string& path, int amount = 0);
    void clearFaults();
    // "/ver.txt" answers exactly `body` (Windows-1251 bytes) until the next call.
    void setVersionFile(const std::string& body);
    std::vector<LoggedRequest> requestLog();

    // "/a/b" as Wine's drive Z: sees it: "Z:\a\b".
    static std::wstring windowsPathOf(const std::string& unixPath);

private:
    std::string control(const std::string& pathAndQuery);

    int port_ = 0;
};

// A file in the Linux /tmp, where both the test under Wine and the site see it,
// under a name no other file has; removed with the object.
class SharedTempFile {
public:
    explicit SharedTempFile(const std::string& content = {});
    ~SharedTempFile();
    SharedTempFile(const SharedTempFile&) = delete;
    SharedTempFile& operator=(const SharedTempFile&) = delete;

    const std::string& unixPath() const { return unixPath_; }
    const std::wstring& windowsPath() const { return windowsPath_; }

private:
    std::string unixPath_;
    std::wstring windowsPath_;
};

}  // namespace citrelle::test
