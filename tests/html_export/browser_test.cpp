// An exported page in a real browser: Chromium, headless, loads the page and
// lets its scripts run, then prints the document as it ended up. Favourites
// holding markup must show as text, and nothing in them may run.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "core/codepage.h"
#include "favourites/html_document.h"
#include "tests/support/temp_folder.h"

namespace citrelle {
namespace {

std::string readFile(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The page as the builder writes it: every piece followed by CR LF.
std::string page(const std::vector<std::pair<std::string, std::string>>& favourites) {
    std::string out = htmlHeader(readFile(CITRELLE_HTML_HEADER), "http://127.0.0.1:8314/") + "\r\n";
    for (const auto& [number, text] : favourites) out += htmlQuoteBlock(text, number) + "\r\n";
    return out + htmlFooter("http://127.0.0.1:8314/") + "\r\n";
}

// The document after loading, scripts and failed images included, as UTF-8.
std::string renderedDom(const test::TempFolder& folder, const std::string& file) {
    const std::string command = "timeout 120 chromium --headless --no-sandbox --disable-gpu --user-data-dir='" +
                                (folder.path() / "profile").string() +
                                "' --virtual-time-budget=3000 --dump-dom 'file://" + file + "' 2>/dev/null";
    std::string dom;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return dom;
    std::array<char, 4096> buffer;
    for (std::size_t n; (n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0;) dom.append(buffer.data(), n);
    pclose(pipe);
    return dom;
}

TEST(ExportedPageInChromium, ShowsMarkupInFavouritesAsTextAndRunsNothing) {
    ASSERT_EQ(std::system("command -v chromium >/dev/null"), 0) << "chromium is missing: run tools/install-deps.sh";
    test::TempFolder folder;
    const std::string file = (folder.path() / "favourites.htm").string();
    std::ofstream(file, std::ios::binary) << page({
        {"1", "<script>document.title='x'</script>\r\n"},
        {"2", "<img src=x onerror=\"document.title='y'\">\r\n"},
        {"3", "<Вася> & %2\r\nвторая строка\r\n"},
    });

    const std::string dom = renderedDom(folder, file);
    ASSERT_NE(dom.find("</html>"), std::string::npos) << dom;
    EXPECT_NE(dom.find("<title>Citrelle</title>"), std::string::npos) << dom;
    EXPECT_EQ(dom.find("<script"), std::string::npos) << dom;
    EXPECT_EQ(dom.find("<img"), std::string::npos) << dom;
    EXPECT_NE(dom.find("&lt;script&gt;document.title='x'&lt;/script&gt;<br>"), std::string::npos) << dom;
    EXPECT_NE(dom.find("&lt;img src=x onerror=\"document.title='y'\"&gt;<br>"), std::string::npos) << dom;
    // The page's Windows-1251 reaches the browser as the text it is.
    EXPECT_NE(dom.find(cp1251ToUtf8("Цитата № <u>3</u>")), std::string::npos) << dom;
    EXPECT_NE(dom.find(cp1251ToUtf8("&lt;Вася&gt; &amp; %2<br>вторая строка<br>")), std::string::npos) << dom;
}

}  // namespace
}  // namespace citrelle
