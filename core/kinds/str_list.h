// An ordered list of lines (texts without line breaks).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/element.h"

namespace citrelle {

class THIStrList : public Element {
public:
    struct In {
        // `delete_` is the delete input (the bare word is taken by the language).
        enum : std::uint16_t { add = 0, clear = 1, delete_ = 2, settext = 3, load = 4, save = 5, sort = 6 };
    };
    struct Get {
        enum : std::uint16_t { text = 0, count = 1, array = 2 };
    };

    // Initial content, split into lines like `settext` when the list is first used.
    std::string Strings;
    // The file for load and save when `file` is unjoined and the item holds none.
    std::string FileName;

    DataInput line;  // the text for add and settext
    DataInput file;  // the file name for load and save
    Output changed;

    void work(std::uint16_t port, TData& d) override;
    void get(std::uint16_t port, TData& out) override;

    const std::vector<std::string>& lines() const;

    // A line ends at each CR (a LF right behind it belongs to the same break);
    // a lone LF stays inside the line; a final break makes no empty last line;
    // the text ends at its first zero byte.
    static std::vector<std::string> splitLines(std::string_view text);
    // The index rule of delete and of array reads: an integer as it is, a real
    // rounded, a decimal text; a text that reads as 0 without starting with "0",
    // and any other kind, is no index.
    static std::optional<std::int32_t> indexOf(const TData& d);
    // Byte order after folding ASCII A-Z to a-z; other letters are not folded.
    static bool lessFolded(std::string_view a, std::string_view b);

private:
    class Lines final : public ArraySource {
    public:
        explicit Lines(const THIStrList& list) : list_(list) {}
        std::int32_t count() const override;
        bool item(const TData& index, TData& out) const override;

    private:
        const THIStrList& list_;
    };

    std::vector<std::string>& content();
    std::string joined() const;
    void loadFrom(const std::string& name);
    void saveTo(const std::string& name) const;

    // `Strings` is set after construction, so it becomes the content on first use.
    mutable std::optional<std::vector<std::string>> lines_;
    Lines array_{*this};
};

}  // namespace citrelle
