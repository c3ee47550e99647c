#include "core/win/net.h"

#include <winsock2.h>
#include <ws2tcpip.h>

#include "core/win/handles.h"

namespace citrelle {

namespace {

// The socket library, started for as long as the object lives.
class WinsockSession {
public:
    WinsockSession() {
        WSADATA data;
        started_ = WSAStartup(MAKEWORD(2, 2), &data) == 0;
    }
    WinsockSession(const WinsockSession&) = delete;
    WinsockSession& operator=(const WinsockSession&) = delete;
    ~WinsockSession() {
        if (started_) WSACleanup();
    }
    bool started() const { return started_; }

private:
    bool started_ = false;
};

struct AddrInfoFree {
    void operator()(ADDRINFOW* info) const { FreeAddrInfoW(info); }
};

}  // namespace

bool THINET::resolves(const std::string& host) {
    if (host.empty()) return false;
    WinsockSession session;
    if (!session.started()) return false;
    ADDRINFOW hints{};
    hints.ai_family = AF_UNSPEC;
    ADDRINFOW* found = nullptr;
    const int result = GetAddrInfoW(wide(host).c_str(), nullptr, &hints, &found);
    std::unique_ptr<ADDRINFOW, AddrInfoFree> owner(found);
    return result == 0 && found != nullptr;
}

void THINET::get(std::uint16_t port, TData& out) {
    if (port != 0) return Element::get(port, out);
    out = TData::of(resolves(Host) ? 1 : 0);
}

}  // namespace citrelle
