/*
 * Runs the quote site as a separate native process and talks to it over loopback HTTP. start()
 * launches it with a port file and polls that file until a port appears; port_ then stays nonzero,
 * and the control calls and the destructor depend on it. Commands go through control(), which
 * turns a missing or non-200 answer into an exception, on top of httpGet(), which reports failure
 * as an empty optional. SharedTempFile supplies files that both sides can name, each in its own
 * path style.
 */
#include "tests/support/win/quote_site.h"

#include <winsock2.h>
#include <ws2tcpip.h>
#include <windows.h>

#include <cctype>
#include <chrono>
#include <optional>
#include <stdexcept>
#include <thread>

namespace citrelle::test {

namespace {

// Where the project's test script builds the native tree, unless the build says otherwise.
constexpr const char* kSiteExecutable = CITRELLE_QUOTESITE_EXE;
// The site's safety net: it ends itself even when a crashed test never asks it to quit.
constexpr int kLifetimeSeconds = 600;
constexpr auto kStartTimeout = std::chrono::seconds(30);
constexpr auto kQuitTimeout = std::chrono::seconds(10);

// Owns one TCP socket, closed on every way out of httpGet(). Copying is deleted because two owners
// would close the same socket twice.
class Socket {
public:
    Socket() : s_(socket(AF_INET, SOCK_STREAM, IPPROTO_TCP)) {}
    ~Socket() {
        if (s_ != INVALID_SOCKET) closesocket(s_);
    }
    Socket(const Socket&) = delete;
    Socket& operator=(const Socket&) = delete;
    SOCKET get() const { return s_; }

private:
    SOCKET s_;
};

// Owns a kernel handle. Windows calls report failure as either null or INVALID_HANDLE_VALUE, so
// neither of them is closed.
class Handle {
public:
    explicit Handle(HANDLE h) : h_(h) {}
    ~Handle() {
        if (h_ && h_ != INVALID_HANDLE_VALUE) CloseHandle(h_);
    }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    HANDLE get() const { return h_; }

private:
    HANDLE h_;
};

// Converts in two passes: the first call measures, the second fills. With an explicit length no
// terminator is counted, so the result has exactly n characters. Empty input returns early because
// MultiByteToWideChar fails on a length of zero.
std::wstring widen(const std::string& utf8) {
    if (utf8.empty()) return {};
    const int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring out(static_cast<std::size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), out.data(), n);
    return out;
}

struct HttpAnswer {
    int status = 0;
    std::string body;
};

// A plain HTTP/1.0 GET: no proxy, no cache, nothing between the test and the site.
// Empty when nothing listens on the port.
std::optional<HttpAnswer> httpGet(int port, const std::string& pathAndQuery) {
    Socket sock;
    if (sock.get() == INVALID_SOCKET) return std::nullopt;
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<u_short>(port));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(sock.get(), reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0) return std::nullopt;
    const DWORD timeoutMs = 30000;
    // Winsock takes this timeout as a DWORD in milliseconds. It limits each recv, not the answer
    // as a whole.
    setsockopt(sock.get(), SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<const char*>(&timeoutMs), sizeof timeoutMs);

    const std::string request = "GET " + pathAndQuery + " HTTP/1.0\r\nHost: 127.0.0.1:" + std::to_string(port) +
                                "\r\nConnection: close\r\n\r\n";
    if (send(sock.get(), request.data(), static_cast<int>(request.size()), 0) != static_cast<int>(request.size()))
        return std::nullopt;
    std::string raw;
    char buf[4096];
    // The request asks for the connection to be closed, so the end of the stream marks the end of
    // the body and no Content-Length is needed. An error or timeout also ends the loop, and what
    // has arrived by then is still parsed.
    for (int got; (got = recv(sock.get(), buf, sizeof buf, 0)) > 0;) raw.append(buf, static_cast<std::size_t>(got));

    const std::size_t headEnd = raw.find("\r\n\r\n");
    const std::size_t space = raw.find(' ');
    if (headEnd == std::string::npos || space == std::string::npos || space > headEnd) return std::nullopt;
    // The status is the number after the first space: "HTTP/1.0 200 OK" gives 200. The body starts
    // past the four bytes of the blank line.
    return HttpAnswer{std::atoi(raw.c_str() + space + 1), raw.substr(headEnd + 4)};
}

// Encodes byte by byte, whatever the encoding of the text: a space becomes "%20" and the byte 0xE0
// becomes "%E0". The slash stays as it is, so paths remain readable in the query.
std::string percentEncoded(const std::string& text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    // Unsigned, because a negative char is outside what isalnum accepts and would also index kHex
    // wrongly.
    for (unsigned char c : text) {
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~' || c == '/') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

// Returns nothing while the file is missing, empty or without a positive number, so a caller can
// poll it until the site has written its port.
std::optional<int> readPortFile(const std::wstring& path) {
    // Sharing everything, deletion included, lets the site write or replace the file while it is
    // open here.
    Handle file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                            nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (file.get() == INVALID_HANDLE_VALUE) return std::nullopt;
    char buf[32] = {};
    DWORD got = 0;
    // Reading one byte less than the zeroed buffer holds keeps a terminator for atoi.
    if (!ReadFile(file.get(), buf, sizeof buf - 1, &got, nullptr) || got == 0) return std::nullopt;
    const int port = std::atoi(buf);
    if (port <= 0) return std::nullopt;
    return port;
}

}  // namespace

QuoteSite::QuoteSite() {
    WSADATA data;
    if (WSAStartup(MAKEWORD(2, 2), &data) != 0) throw std::runtime_error("QuoteSite: WSAStartup failed");
}

// Calls httpGet() directly instead of control(), which would throw from a destructor if the site
// were already gone. The deadline is checked between requests, so one slow answer can stretch the
// wait beyond it.
QuoteSite::~QuoteSite() {
    if (port_ != 0) {
        // Wine gives no handle of a Linux process to wait on: the closed port is the sign it has gone.
        httpGet(port_, "/_control/quit");
        const auto deadline = std::chrono::steady_clock::now() + kQuitTimeout;
        while (httpGet(port_, "/_control/log") && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    WSACleanup();
}

std::wstring QuoteSite::windowsPathOf(const std::string& unixPath) {
    std::wstring out = L"Z:" + widen(unixPath);
    for (wchar_t& c : out)
        if (c == L'/') c = L'\\';
    return out;
}

// Returns only once the port is known. Until then port_ stays 0, so control() refuses to run, and
// a second start after a successful one throws.
std::string QuoteSite::start(const std::string& extraFlags) {
    if (port_ != 0) throw std::logic_error("QuoteSite::start: already started");
    const std::wstring exe = windowsPathOf(kSiteExecutable);
    if (GetFileAttributesW(exe.c_str()) == INVALID_FILE_ATTRIBUTES)
        throw std::runtime_error(std::string("QuoteSite: the native quote site is not built: ") + kSiteExecutable +
                                 " (build the native tree first)");

    // The site replaces the empty file with one holding its port.
    const SharedTempFile portFile;

    // The site is a Linux program: its arguments reach it as written, so file names stay Linux paths.
    std::wstring command = L"\"" + exe + L"\" --port 0 --port-file " + widen(portFile.unixPath()) + L" --lifetime " +
                           std::to_wstring(kLifetimeSeconds);
    if (!extraFlags.empty()) command += L" " + widen(extraFlags);
    STARTUPINFOW si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    // CreateProcessW may write into the command line, hence the mutable buffer from data().
    if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi))
        throw std::runtime_error("QuoteSite: cannot start the quote site, error " + std::to_string(GetLastError()));
    // Closing these handles does not end the process; the site runs on after start() returns.
    Handle process(pi.hProcess);
    Handle thread(pi.hThread);

    const auto deadline = std::chrono::steady_clock::now() + kStartTimeout;
    std::optional<int> port;
    while (!(port = readPortFile(portFile.windowsPath()))) {
        if (std::chrono::steady_clock::now() >= deadline)
            throw std::runtime_error("QuoteSite: the quote site wrote no port file (bad flags?): " + extraFlags);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    port_ = *port;
    return baseUrl();
}

// The TLS port has a file of its own, which must outlive the call to start(). The paths go into
// the flags unquoted, so they must hold no spaces.
std::string QuoteSite::startWithTls(const std::string& certificateFile, const std::string& keyFile) {
    const SharedTempFile portFile;
    start("--tls-cert " + certificateFile + " --tls-key " + keyFile + " --tls-port-file " + portFile.unixPath());
    // The site writes its TLS port before it writes the other one.
    const std::optional<int> port = readPortFile(portFile.windowsPath());
    if (!port) throw std::runtime_error("QuoteSite: the quote site wrote no TLS port file");
    return "https://127.0.0.1:" + std::to_string(*port);
}

SharedTempFile::SharedTempFile(const std::string& content) {
    // GetTempFileNameW makes the file itself, so a name another process took is never handed out.
    wchar_t name[MAX_PATH] = {};
    if (!GetTempFileNameW(QuoteSite::windowsPathOf("/tmp").c_str(), L"cit", 0, name))
        throw std::runtime_error("SharedTempFile: no new file in /tmp, error " + std::to_string(GetLastError()));
    windowsPath_ = name;
    // The name is the prefix and hex digits: ASCII, the same bytes on both sides.
    unixPath_ = "/tmp/";
    // Copies what follows the last backslash: "Z:\tmp\cit1A2B.tmp" becomes "/tmp/cit1A2B.tmp".
    for (std::size_t i = windowsPath_.find_last_of(L'\\') + 1; i < windowsPath_.size(); ++i)
        unixPath_ += static_cast<char>(windowsPath_[i]);
    if (content.empty()) return;
    // TRUNCATE_EXISTING fills the file made above and fails if it has vanished, instead of
    // creating another.
    Handle file(CreateFileW(name, GENERIC_WRITE, 0, nullptr, TRUNCATE_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    DWORD written = 0;
    if (file.get() == INVALID_HANDLE_VALUE ||
        !WriteFile(file.get(), content.data(), static_cast<DWORD>(content.size()), &written, nullptr) ||
        written != content.size())
        throw std::runtime_error("SharedTempFile: cannot write " + unixPath_);
}

SharedTempFile::~SharedTempFile() {
    DeleteFileW(windowsPath_.c_str());
}

std::string QuoteSite::baseUrl() const {
    return "http://127.0.0.1:" + std::to_string(port_);
}

void QuoteSite::setFault(const std::string& mode, const std::string& path, int amount) {
    // Both texts are encoded so that an "&" or "=" inside them cannot be taken for a query
    // separator.
    control("/_control/fault?mode=" + percentEncoded(mode) + "&path=" + percentEncoded(path) +
            "&n=" + std::to_string(amount));
}

void QuoteSite::clearFaults() {
    control("/_control/clear");
}

void QuoteSite::setVersionFile(const std::string& body) {
    control("/_control/version?body=" + percentEncoded(body));
}

// Each line is a path, a byte count and a comma-separated list of numbers, parted by tabs.
// "/abyss/", "5120" and "7,8" give 5120 bytes and quotes {7, 8}. Lines without a tab are skipped,
// and a count that is not a number makes std::stoull throw.
std::vector<LoggedRequest> QuoteSite::requestLog() {
    const std::string text = control("/_control/log");
    std::vector<LoggedRequest> out;
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t eol = text.find('\n', pos);
        if (eol == std::string::npos) eol = text.size();
        const std::string line = text.substr(pos, eol - pos);
        pos = eol + 1;
        const std::size_t tab1 = line.find('\t');
        if (tab1 == std::string::npos) continue;
        LoggedRequest entry;
        entry.path = line.substr(0, tab1);
        const std::size_t tab2 = line.find('\t', tab1 + 1);
        // Without a second tab, tab2 is npos and the length becomes huge; substr clips it to the
        // end of the line.
        entry.bytes = std::stoull(line.substr(tab1 + 1, tab2 - tab1 - 1));
        if (tab2 != std::string::npos) {
            for (std::size_t p = tab2 + 1; p < line.size();) {
                std::size_t comma = line.find(',', p);
                if (comma == std::string::npos) comma = line.size();
                entry.quotes.push_back(std::stoi(line.substr(p, comma - p)));
                p = comma + 1;
            }
        }
        out.push_back(std::move(entry));
    }
    return out;
}

// Calling this before start() is a mistake in the test and throws std::logic_error; a silent or
// refusing site throws std::runtime_error, with the answer's body where there is one.
std::string QuoteSite::control(const std::string& pathAndQuery) {
    if (port_ == 0) throw std::logic_error("QuoteSite: not started");
    const auto answer = httpGet(port_, pathAndQuery);
    if (!answer) throw std::runtime_error("QuoteSite: the quote site does not answer " + pathAndQuery);
    if (answer->status != 200)
        throw std::runtime_error("QuoteSite: " + pathAndQuery + " answered " + std::to_string(answer->status) + ": " +
                                 answer->body);
    return answer->body;
}

}  // namespace citrelle::test
