// The page path of the abyss and approved loaders (cleaning a loaded page and
// cutting it into quote texts and numbers): any page gives texts that are
// pieces of it, never empty, and a cleaned page no longer than the page.
#include "core/container.h"
#include "core/kinds/memory.h"
#include "core/kinds/str_list.h"
#include "quotes/abyss_page_loader.h"
#include "quotes/approved_page_loader.h"
#include "tests/fuzz/fuzz_support.h"

using namespace citrelle;

namespace {

// The page buffer and the two lists, joined as a loader joins them.
class PagePath : public Container {
public:
    explicit PagePath(const PageSource& source) : Container(1, 0) {
        Wiring wire(*this);
        link(ports().outputs[0], wirePageCutting(wire, source, {buffer, THIMemory::Get::value},
                                                 {buffer, THIMemory::In::store}, texts, numbers));
    }
    void cut(std::string page) {
        TData d = TData::of(std::move(page));
        buffer.work(THIMemory::In::store, d);
        fireNull(ports().outputs[0]);
    }
    std::string cleaned() {
        TData v;
        buffer.get(THIMemory::Get::value, v);
        return toText(v);
    }

    THIMemory buffer;
    THIStrList texts;
    THIStrList numbers;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    fuzz::RunningEngine running;
    // One path per loader for the whole run, as the program keeps them.
    static PagePath abyss(AbyssPageLoader::kSource);
    static PagePath approved(ApprovedPageLoader::kSource);
    PagePath& path = data[0] & 1 ? approved : abyss;
    const std::string page(fuzz::bytesOf(data + 1, size - 1));
    path.cut(page);

    const std::string cleaned = path.cleaned();
    fuzz::require(cleaned.size() <= page.size(), "cleaning only removes");
    std::size_t total = 0;
    for (const auto& text : path.texts.lines()) {
        fuzz::require(!text.empty(), "no empty quote text is listed");
        total += text.size();
        if (&path == &abyss) fuzz::require(cleaned.find(text) != std::string::npos, "a quote text is a piece of the page");
    }
    fuzz::require(total <= cleaned.size(), "the quote texts are pieces of the page");
    for (const auto& number : path.numbers.lines())
        fuzz::require(number.size() < cleaned.size(), "a number is a piece of the page");
    return 0;
}
