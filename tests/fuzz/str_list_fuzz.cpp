// The line list: any text cut into lines, written back with CR LF and cut
// again gives the same lines; sorting keeps every line and orders them.
#include <algorithm>

#include "core/kinds/str_list.h"
#include "tests/fuzz/fuzz_support.h"

using namespace citrelle;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input = fuzz::bytesOf(data, size);
    const std::vector<std::string> lines = THIStrList::splitLines(input);
    std::size_t total = 0;
    for (const auto& l : lines) {
        fuzz::require(l.find('\r') == std::string::npos && l.find('\0') == std::string::npos,
                      "a line holds no CR and no zero byte");
        total += l.size();
    }
    fuzz::require(total <= input.size(), "lines are pieces of the text");

    fuzz::RunningEngine running;
    THIStrList list;
    fuzz::Taker changed;
    link(list.changed, changed);
    TData d = TData::of(std::string(input));
    list.work(THIStrList::In::settext, d);
    fuzz::require(list.lines() == lines, "settext cuts as splitLines");
    TData text;
    list.get(THIStrList::Get::text, text);
    fuzz::require(THIStrList::splitLines(toText(text)) == lines, "the written text cuts into the same lines");

    TData sort;
    list.work(THIStrList::In::sort, sort);
    std::vector<std::string> sorted = list.lines();
    fuzz::require(std::is_sorted(sorted.begin(), sorted.end(), THIStrList::lessFolded), "sorted");
    std::vector<std::string> before = lines;
    std::sort(before.begin(), before.end());
    std::sort(sorted.begin(), sorted.end());
    fuzz::require(before == sorted, "sorting keeps every line");

    // The first line as an index: delete takes it only when it names a line.
    TData index = TData::of(lines.empty() ? std::string() : lines[0]);
    const auto i = THIStrList::indexOf(index);
    list.work(THIStrList::In::delete_, index);
    const bool names = i && *i >= 0 && static_cast<std::size_t>(*i) < lines.size();
    fuzz::require(list.lines().size() == lines.size() - (names ? 1 : 0), "delete removes the line named, else none");
    return 0;
}
