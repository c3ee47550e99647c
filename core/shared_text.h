// The text of a data item: a byte string that copies of an item share until
// one of them writes. A page of megabytes read from a memory, passed through a
// hub or stored again is then not copied; a writer gets bytes of its own, so
// no reader can change what another holder sees.
#pragma once

#include <compare>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

namespace citrelle {

class SharedText {
public:
    SharedText() = default;
    explicit SharedText(std::string&& text) { set(std::move(text)); }
    explicit SharedText(const std::string& text) : SharedText(std::string(text)) {}
    explicit SharedText(const char* text) : SharedText(std::string(text)) {}
    explicit SharedText(std::string_view text) : SharedText(std::string(text)) {}

    // Copying shares a long text and copies a short one (its bytes fit in
    // the string itself, so sharing would cost more than it saves).
    SharedText(const SharedText&) = default;
    SharedText& operator=(const SharedText& other) {
        own_ = other.own_;
        if (shared_ || other.shared_) shared_ = other.shared_;
        return *this;
    }
    SharedText(SharedText&& other) noexcept { takeFrom(other); }
    SharedText& operator=(SharedText&& other) noexcept {
        if (this != &other) takeFrom(other);
        return *this;
    }
    ~SharedText() = default;

    SharedText& operator=(std::string&& text) {
        set(std::move(text));
        return *this;
    }
    SharedText& operator=(const std::string& text) { return *this = std::string(text); }
    SharedText& operator=(const char* text) { return *this = std::string(text); }
    SharedText& operator=(std::string_view text) { return *this = std::string(text); }

    // Reading.
    const std::string& str() const { return shared_ ? *shared_ : own_; }
    operator const std::string&() const { return str(); }
    operator std::string_view() const { return str(); }
    // No text at all: cheaper than empty() on the firing path, and without a branch.
    bool none() const { return (own_.size() | reinterpret_cast<std::uintptr_t>(shared_.get())) == 0; }

    std::size_t size() const { return str().size(); }
    std::size_t length() const { return str().size(); }
    bool empty() const { return str().empty(); }
    const char* data() const { return str().data(); }
    const char* c_str() const { return str().c_str(); }
    char operator[](std::size_t i) const { return str()[i]; }
    char at(std::size_t i) const { return str().at(i); }
    char front() const { return str().front(); }
    char back() const { return str().back(); }
    std::string::const_iterator begin() const { return str().begin(); }
    std::string::const_iterator end() const { return str().end(); }
    std::string substr(std::size_t pos = 0, std::size_t count = std::string::npos) const {
        return str().substr(pos, count);
    }
    template <class... Args>
    std::size_t find(Args&&... args) const {
        return str().find(std::forward<Args>(args)...);
    }
    template <class... Args>
    std::size_t rfind(Args&&... args) const {
        return str().rfind(std::forward<Args>(args)...);
    }
    template <class... Args>
    std::size_t find_first_of(Args&&... args) const {
        return str().find_first_of(std::forward<Args>(args)...);
    }
    template <class... Args>
    std::size_t find_first_not_of(Args&&... args) const {
        return str().find_first_not_of(std::forward<Args>(args)...);
    }
    template <class... Args>
    std::size_t find_last_of(Args&&... args) const {
        return str().find_last_of(std::forward<Args>(args)...);
    }
    template <class... Args>
    std::size_t find_last_not_of(Args&&... args) const {
        return str().find_last_not_of(std::forward<Args>(args)...);
    }
    template <class... Args>
    int compare(Args&&... args) const {
        return str().compare(std::forward<Args>(args)...);
    }
    bool starts_with(std::string_view s) const { return str().starts_with(s); }
    bool ends_with(std::string_view s) const { return str().ends_with(s); }

    // Writing: the bytes become this text's own first.
    template <class T>
    SharedText& operator+=(T&& more) {
        return edit([&](std::string& s) { s += std::forward<T>(more); });
    }
    template <class... Args>
    SharedText& append(Args&&... args) {
        return edit([&](std::string& s) { s.append(std::forward<Args>(args)...); });
    }
    void push_back(char c) { *this += c; }
    void resize(std::size_t count, char c = '\0') {
        edit([&](std::string& s) { s.resize(count, c); });
    }
    void clear() {
        own_.clear();
        if (shared_) shared_.reset();
    }
    void swap(SharedText& other) noexcept {
        own_.swap(other.own_);
        shared_.swap(other.shared_);
    }

    // The text as a string of the caller's own: moved out when no one else
    // holds the bytes, copied when someone does. This text is left empty.
    std::string take() {
        if (shared_) return takeShared();
        std::string s = std::move(own_);
        own_.clear();
        return s;
    }
    // Changes the bytes through `change`, which is handed a string of this
    // text's own. The old bytes stay in place until the change is done, so it
    // may read this text itself (`t += t`).
    template <class Change>
    SharedText& edit(Change&& change) {
        if (shared_ && shared_.use_count() == 1) {
            change(*shared_);
        } else if (shared_) {
            std::string s = *shared_;
            change(s);
            set(std::move(s));
        } else {
            change(own_);
            if (own_.size() > kLongestOwn) set(std::move(own_));
        }
        return *this;
    }

    // Whether the two hold the very same bytes (a copy that has not been written to).
    bool sharesBytesWith(const SharedText& other) const { return shared_ && shared_ == other.shared_; }

    friend bool operator==(const SharedText& a, const SharedText& b) { return a.str() == b.str(); }
    friend bool operator==(const SharedText& a, std::string_view b) { return a.str() == b; }
    friend std::strong_ordering operator<=>(const SharedText& a, const SharedText& b) { return a.str() <=> b.str(); }
    friend std::strong_ordering operator<=>(const SharedText& a, std::string_view b) {
        return std::string_view(a.str()) <=> b;
    }
    friend std::string operator+(const SharedText& a, const SharedText& b) { return a.str() + b.str(); }
    friend std::string operator+(const SharedText& a, std::string_view b) { return a.str() + std::string(b); }
    friend std::string operator+(std::string_view a, const SharedText& b) { return std::string(a) + b.str(); }

private:
    void set(std::string&& text) {
        if (text.size() > kLongestOwn) return share(std::move(text));
        own_ = std::move(text);
        if (shared_) shared_.reset();
    }
    void share(std::string&& text);
    std::string takeShared();
    void takeFrom(SharedText& other) noexcept {
        // Most items carry no text: moving one then touches neither string.
        if (!own_.empty() || !other.own_.empty()) own_ = std::move(other.own_);
        if (shared_ || other.shared_) shared_ = std::move(other.shared_);
    }

    // Longer texts are shared: up to this length a copy of the string needs
    // no heap, and a shared buffer would add one.
    static constexpr std::size_t kLongestOwn = 15;

    // A short text lives in `own_`, a long one in `shared_`; when `shared_`
    // is set, `own_` is empty.
    std::string own_;
    std::shared_ptr<std::string> shared_;
};

}  // namespace citrelle
