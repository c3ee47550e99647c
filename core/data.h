// The data item that travels along links, and the value kinds it can reference.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "core/shared_text.h"

namespace citrelle {

// Type tags, numbered as in the element pack's type table.
enum class DataType : std::uint8_t {
    Null = 0,
    Integer = 1,
    String = 2,
    Data = 3,
    Combo = 4,
    StrList = 5,
    Icon = 6,
    Real = 7,
    Color = 8,
    Script = 9,
    Stream = 10,
    Bitmap = 11,
    Wave = 12,
    Array = 13,
    ComboEx = 14,
    Font = 15,
    Matrix = 16,
    Jpeg = 17,
    Menu = 18,
    Code = 19,
    Object = 20,
    Break = 21,
};

// A byte stream: an in-memory buffer or an open file, behind one interface.
class ByteStream {
public:
    virtual ~ByteStream() = default;
    virtual std::size_t size() const = 0;
    virtual std::size_t position() const = 0;
    virtual void seek(std::size_t pos) = 0;
    virtual std::size_t read(void* buffer, std::size_t count) = 0;
    virtual std::size_t write(const void* buffer, std::size_t count) = 0;
};

struct TData;

// Indexed read access to a list (the `array` data output of a string list).
class ArraySource {
public:
    virtual ~ArraySource() = default;
    virtual std::int32_t count() const = 0;
    // Fills `out` with element `index` and returns true, or returns false when
    // the index cannot be read. The index item may be an integer, text or real.
    virtual bool item(const TData& index, TData& out) const = 0;
};

// Font description: face, size in points, style bits (1 bold, 2 italic,
// 4 underline, 8 strike-out), colour as 0x00BBGGRR, character set.
struct FontInfo {
    std::string name;
    std::int32_t size = 8;
    std::int32_t style = 0;
    std::uint32_t color = 0;
    std::int32_t charset = 1;

    bool operator==(const FontInfo&) const = default;
};

// One value, plus an optional chain of further values (a multi-value item).
// Text is single-byte Windows-1251; copies of an item share a long text
// until one of them writes to it.
struct TData {
    DataType type = DataType::Null;
    std::int32_t integer = 0;
    SharedText text;
    double real = 0.0;
    ByteStream* stream = nullptr;            // Stream: not owned
    const ArraySource* array = nullptr;      // Array: not owned
    std::shared_ptr<const FontInfo> font;    // Font: shared, immutable
    std::unique_ptr<TData> next;

    TData() = default;
    // Copying and moving are on the firing path of every element: member by
    // member, without temporaries, and most items carry no text, which then
    // costs nothing. A chain is copied before the old one goes, so `other`
    // may live in this item's own chain.
    TData(const TData& other) : next(other.next ? copyChain(*other.next) : nullptr) { setFront(other); }
    TData& operator=(const TData& other) {
        if (this == &other) return *this;
        setFront(other);
        if (next || other.next) next = other.next ? copyChain(*other.next) : nullptr;
        return *this;
    }
    TData(TData&& other) noexcept
        : type(other.type),
          integer(other.integer),
          text(std::move(other.text)),
          real(other.real),
          stream(other.stream),
          array(other.array),
          font(std::move(other.font)),
          next(std::move(other.next)) {}
    TData& operator=(TData&& other) noexcept {
        type = other.type;
        integer = other.integer;
        if (!other.text.none() || !text.none()) text = std::move(other.text);
        real = other.real;
        stream = other.stream;
        array = other.array;
        font = std::move(other.font);
        if (next || other.next) next = std::move(other.next);
        return *this;
    }
    ~TData() {
        if (next) dropChain();
    }

    static TData null() { return {}; }
    static TData breakItem();
    static TData of(std::int32_t value);
    static TData of(std::string value);
    static TData of(SharedText value);
    static TData of(const char* value) { return of(std::string(value)); }
    static TData ofReal(double value);
    static TData ofStream(ByteStream* stream);
    static TData ofArray(const ArraySource* array);
    static TData ofFont(FontInfo font);

    bool isNull() const { return type == DataType::Null; }
    bool isBreak() const { return type == DataType::Break; }

    // Makes this a single NULL value (drops the chain too). Inline, and a
    // call only for a text, a font or a chain to drop.
    void clear() {
        type = DataType::Null;
        integer = 0;
        real = 0.0;
        stream = nullptr;
        array = nullptr;
        if (!(text.none() & !font & !next)) dropTextFontAndChain();
    }
    // Sets the front value, keeping the chain behind it: to a copy of the
    // front value of `value`, or to one value of a kind.
    void setFront(const TData& value) {
        if (!setPlainFront(value)) setFrontWithTextOrFont(value);
    }
    // The same when neither item holds a text or a font, as most on the
    // firing path do: then it needs no call, and an element whose every
    // other step is inline needs no stack frame. False, with nothing
    // changed, when one of them holds a text or a font.
    bool setPlainFront(const TData& value) {
        // One branch tells.
        if (!(value.text.none() & text.none() & !value.font & !font)) return false;
        setScalars(value);
        return true;
    }
    void setInteger(std::int32_t value);
    void setText(std::string value);
    void setText(SharedText value);
    void setReal(double value);
    // Appends a value at the end of the chain (builds a multi-value item).
    void append(TData value);
    // Replaces this item by its next value, or makes it NULL when there is none.
    void consumeFront() {
        if (next) {
            takeNext();
        } else {
            clear();
        }
    }
    // The front value alone, without the chain.
    TData front() const;

private:
    // The front value's fields other than text and font.
    void setScalars(const TData& value) {
        type = value.type;
        integer = value.integer;
        real = value.real;
        stream = value.stream;
        array = value.array;
    }
    void setFrontWithTextOrFont(const TData& value);
    void dropTextFontAndChain();
    void takeNext();
    static std::unique_ptr<TData> copyChain(const TData& first);
    void dropChain() noexcept;
};

// Conversions between kinds, as every element reads its parameters.
std::string toText(const TData& d);
std::int32_t toInteger(const TData& d);
double toReal(const TData& d);

// The text-to-number parses used by the conversions. The leading integer is an
// optional sign and the decimal digits up to the first other character (none:
// 0), saturating at the 32-bit or the 64-bit range.
std::int32_t parseLeadingInteger(std::string_view s);
std::int64_t parseLeadingInteger64(std::string_view s);
double parseReal(std::string_view s);
// Rounds to the nearest integer, ties to the even one, saturating at the int32 range.
std::int32_t roundHalfEven(double v);
std::string realToText(double v);
// A real as a file keeps a count: a whole number as its plain decimal digits
// (4294968320, never 4.29496832e+09), any other value as realToText does.
std::string decimalText(double v);

// The truth rule: false only for the integer 0.
bool isTrue(const TData& d);

}  // namespace citrelle
