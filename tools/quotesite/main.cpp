// citrelle-quotesite: the local quote site that the program reads by default and the
// tests run against. See usage() for the flags.
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <random>
#include <stdexcept>
#include <string>

#include "core/codepage.h"
#include "tools/quotesite/site.h"

namespace {

using citrelle::quotesite::Site;
using citrelle::quotesite::SiteOptions;

// The defaults quoted here are plain text, separate from the code that applies them, so a change
// to Flags::port or to the list of fault modes has to be repeated in this string.
constexpr const char* kUsage = R"(usage: citrelle-quotesite [flags]
  --port N             port on 127.0.0.1 (default 8314; 0 = any free port)
  --port-file PATH     also write the port number to PATH (atomically)
  --tls-cert FILE      also serve every path over TLS on a free port, with this
                       PEM certificate (needs --tls-key and --tls-port-file)
  --tls-key FILE       the PEM private key of --tls-cert
  --tls-port-file PATH write the TLS port number to PATH (atomically)
  --data FILE          quotes file (default: the shipped quotes.txt)
  --per-page N         quotes per page of "/abyss/" and "/" (default 25)
  --update-size TEXT   first field of "/ver.txt" (default 150)
  --version TEXT       second field of "/ver.txt" (default 2.0)
  --update-url TEXT    third field of "/ver.txt" (default: the site's main page)
  --whats-new TEXT     fourth field of "/ver.txt"
  --seed N             seed of the random quote choice (default: random)
  --lifetime SECONDS   exit after that long
  --log FILE           also write the request log to FILE
  --fault LIST         MODE[=N]:PATH[,...]; modes delay (needs =N milliseconds),
                       drop, stall (needs =N milliseconds), error, nomarkers,
                       empty, huge, endless, size (needs =N bytes: the answer
                       padded to that size), flood (endless, as fast as the
                       client reads), garbage (5 MB of random bytes, no length)
Control paths: /_control/fault?mode=M&path=P[&n=N], /_control/clear,
/_control/version[?body=TEXT] ("/ver.txt" answers TEXT; without body, its fields),
/_control/log (one line per request: path, bytes sent, quote numbers), /_control/quit.
)";

// Settings that run() uses itself; what the site needs goes into SiteOptions. An empty string
// means the flag was not given, and an unset lifetime leaves the site running until something else
// stops it.
struct Flags {
    int port = 8314;
    std::string portFile;
    std::string tlsCertificate;
    std::string tlsKey;
    std::string tlsPortFile;
    std::optional<std::chrono::seconds> lifetime;
};

// Accepts a value only if stoi consumed all of it: for "12x" it stops after two characters, and 2
// against a size of 3 is refused. Only the lower bound is checked here, so a caller with an upper
// limit must test that itself.
int toInt(const std::string& flag, const std::string& value, int min) {
    std::size_t used = 0;
    int n = 0;
    try {
        n = std::stoi(value, &used);
    } catch (const std::exception&) {
        used = 0;
    }
    // An empty value needs its own test: stoi throws, used becomes 0, and 0 equals the size of the
    // empty string.
    if (used != value.size() || value.empty() || n < min)
        throw std::invalid_argument(flag + " expects a whole number of at least " + std::to_string(min));
    return n;
}

// Tests under Wine cannot read this program's stdout; they poll for the file, which
// must never be seen half written.
void writePortFile(const std::string& path, int port) {
    // The temporary file sits beside the target, so the rename stays within one directory and
    // replaces the name in a single step.
    const std::string tmp = path + ".tmp";
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        out << port << "\n";
        // Flushing first brings a failed write to light here, before the rename can publish a bad
        // file. The inner block then closes the stream ahead of the rename.
        if (!out.flush()) throw std::runtime_error("cannot write " + tmp);
    }
    std::filesystem::rename(tmp, path);
}

// Parses the flags, loads the quotes, binds the ports, announces them and then blocks in
// site.run(). Problems are thrown to main(); a normal return is 0. The ports must be bound before
// they are announced, because with port 0 the number is known only after binding.
int run(int argc, char** argv) {
    Flags flags;
    SiteOptions options;
    options.seed = std::random_device{}();
    options.whatsNew = "Новые цитаты, меньше ошибок.";  // narrow literals are Windows-1251 already
    std::string dataFile = CITRELLE_QUOTESITE_DATA;

    for (int i = 1; i < argc; ++i) {
        const std::string flag = argv[i];
        // Tested before the check for a value, since help is the one flag that stands alone and
        // may be the last argument.
        if (flag == "--help" || flag == "-h") {
            std::cout << kUsage;
            return 0;
        }
        // The flag's name has not been looked at yet, so the message has to cover both an unknown
        // flag and a known one without its value.
        if (i + 1 >= argc) throw std::invalid_argument("unknown flag or missing value: " + flag);
        // Flag texts arrive as UTF-8; the version file is served in Windows-1251.
        const std::string value = argv[++i];
        if (flag == "--port") flags.port = toInt(flag, value, 0);
        else if (flag == "--port-file") flags.portFile = value;
        else if (flag == "--tls-cert") flags.tlsCertificate = value;
        else if (flag == "--tls-key") flags.tlsKey = value;
        else if (flag == "--tls-port-file") flags.tlsPortFile = value;
        else if (flag == "--data") dataFile = value;
        else if (flag == "--per-page") options.perPage = toInt(flag, value, 1);
        else if (flag == "--update-size") options.updateSize = citrelle::utf8ToCp1251(value);
        else if (flag == "--version") options.version = citrelle::utf8ToCp1251(value);
        else if (flag == "--update-url") options.updateUrl = citrelle::utf8ToCp1251(value);
        else if (flag == "--whats-new") options.whatsNew = citrelle::utf8ToCp1251(value);
        else if (flag == "--seed") options.seed = static_cast<std::uint32_t>(std::stoul(value));
        else if (flag == "--lifetime") flags.lifetime = std::chrono::seconds(toInt(flag, value, 1));
        else if (flag == "--log") options.logFile = value;
        else if (flag == "--fault") {
            // Repeated --fault flags add up, while repeating another flag overwrites its earlier
            // value. When two faults name the same path, the Site constructor keeps the later one.
            for (auto& f : citrelle::quotesite::parseFaultList(value)) options.faults.push_back(std::move(f));
        } else {
            throw std::invalid_argument("unknown flag: " + flag);
        }
    }
    // toInt() has already refused negative numbers, so only the top of the port range is left to
    // check.
    if (flags.port > 65535) throw std::invalid_argument("--port expects 0 to 65535");
    options.quotes = citrelle::quotesite::loadQuotes(dataFile);

    Site site(std::move(options));
    const int port = site.bind(flags.port);
    if (port < 0) throw std::runtime_error("cannot listen on 127.0.0.1:" + std::to_string(flags.port));
    // Giving one of the three TLS flags demands the other two. The TLS port is picked by the
    // system, so the port file is how a waiting program learns it.
    if (!flags.tlsCertificate.empty() || !flags.tlsKey.empty() || !flags.tlsPortFile.empty()) {
        if (flags.tlsCertificate.empty() || flags.tlsKey.empty() || flags.tlsPortFile.empty())
            throw std::invalid_argument("--tls-cert, --tls-key and --tls-port-file go together");
        const int tlsPort = site.bindTls(flags.tlsCertificate, flags.tlsKey);
        if (tlsPort < 0) throw std::runtime_error("cannot serve TLS with " + flags.tlsCertificate);
        writePortFile(flags.tlsPortFile, tlsPort);
        std::cout << "listening on https://127.0.0.1:" << tlsPort << std::endl;
    }
    // Last: whoever waits for this file finds the TLS port already written.
    if (!flags.portFile.empty()) writePortFile(flags.portFile, port);
    std::cout << "listening on http://127.0.0.1:" << port << std::endl;
    // Blocks until the lifetime runs out, a quit request arrives or a listening loop ends.
    site.run(flags.lifetime);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    // A client that goes away mid-answer must end that answer, not the site.
    std::signal(SIGPIPE, SIG_IGN);
    try {
        return run(argc, argv);
    } catch (const std::exception& e) {
        std::cerr << "citrelle-quotesite: " << e.what() << "\n";
        // Bad flags, an unreadable quotes file and a failed bind all end here with status 2;
        // --help and a normal stop give 0.
        return 2;
    }
}
