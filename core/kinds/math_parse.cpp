/*
 * Computes a text formula by recursive descent and sends out either its number or its error. The
 * grammar nests from sum through product and unary to primary, which goes back to sum for
 * parentheses, so precedence follows from the call depth. The levels share the position pos_ and
 * the first failure; after a failure their return values no longer count, and evaluate gives back
 * nothing. work then fires result, fires error, or shows a message box.
 */
#include "core/kinds/math_parse.h"

#include <optional>

#include "core/side_effects.h"

namespace citrelle {

namespace {

// These numbers are what the error output sends, so they must keep their values.
enum class Failure { Syntax = 0, Calculation = 1 };

// Recursive descent over the expression; stops at the first error.
class ExpressionParser {
public:
    ExpressionParser(const THIMathParse& element, TData& kept)
        : text_(element.Expression), inputs_(element.values), kept_(kept), tagValues_(inputs_.size()) {}

    // The value, or nothing with failure() and failurePosition() set.
    std::optional<double> evaluate() {
        double v = sum();
        skipBlanks();
        // sum stops at the first character it cannot use, so leftover text is an error: in "2 3"
        // it stops at offset 2, reported as position 3.
        if (!failure_ && pos_ != text_.size()) fail(Failure::Syntax, pos_);
        if (failure_) return std::nullopt;
        return v;
    }
    // Valid only after evaluate() has returned nothing; before that the optional is empty.
    Failure failure() const { return *failure_; }
    std::size_t failurePosition() const { return failurePos_ + 1; }

private:
    double sum() {
        double v = product();
        while (!failure_) {
            skipBlanks();
            if (accept('+')) {
                // Adding to the running value groups from the left: "8-3-2" is (8-3)-2 = 3.
                v += product();
            } else if (accept('-')) {
                v -= product();
            } else {
                break;
            }
        }
        return v;
    }

    double product() {
        double v = unary();
        while (!failure_) {
            skipBlanks();
            if (accept('*')) {
                v *= unary();
            } else if (peek() == '/') {
                // The place of the slash is kept for the error: "1/0" reports position 2.
                std::size_t at = pos_++;
                double divisor = unary();
                if (failure_) break;
                if (divisor == 0.0) {
                    fail(Failure::Calculation, at);
                    break;
                }
                v /= divisor;
            } else {
                break;
            }
        }
        return v;
    }

    double unary() {
        skipBlanks();
        // The sign binds tighter than * and / and may repeat, so "--2" gives 2.
        if (accept('-')) return -unary();
        if (accept('+')) return unary();
        return primary();
    }

    double primary() {
        skipBlanks();
        char c = peek();
        if (c == '(') {
            ++pos_;
            double v = sum();
            skipBlanks();
            if (!accept(')')) fail(Failure::Syntax, pos_);
            return v;
        }
        if (c == '%') return tag();
        if (isDigit(c)) return number();
        fail(Failure::Syntax, pos_);
        return 0.0;
    }

    double tag() {
        std::size_t at = pos_++;
        std::size_t k = 0;
        std::size_t digits = 0;
        // Six digits at most keep k below 1000000; a seventh stays in the text and is met as an
        // unexpected character.
        while (isDigit(peek()) && digits < 6) {
            k = k * 10 + static_cast<std::size_t>(peek() - '0');
            ++pos_;
            ++digits;
        }
        if (digits == 0 || k < 1 || k > tagValues_.size()) {
            fail(Failure::Syntax, at);
            return 0.0;
        }
        std::optional<double>& value = tagValues_[k - 1];
        // Reading an unjoined input uses up a value of kept_, so each tag reads once, in order of
        // first occurrence: with the item values 10 and 4, "%2-%1" is 10-4 = 6.
        if (!value) value = readReal(kept_, inputs_[k - 1]);
        return *value;
    }

    double number() {
        double v = 0.0;
        while (isDigit(peek())) v = v * 10.0 + (text_[pos_++] - '0');
        if (peek() == '.') {
            ++pos_;
            double scale = 0.1;
            while (isDigit(peek())) {
                // Each digit weighs a tenth of the one before: "0.25" adds 2*0.1 and 5*0.01.
                v += (text_[pos_++] - '0') * scale;
                scale /= 10.0;
            }
        }
        return v;
    }

    static bool isDigit(char c) { return c >= '0' && c <= '9'; }
    // The zero byte returned at the end matches no digit, blank or operator, so the scanning loops
    // stop there without a test of their own.
    char peek() const { return pos_ < text_.size() ? text_[pos_] : '\0'; }
    bool accept(char c) {
        if (peek() != c) return false;
        ++pos_;
        return true;
    }
    void skipBlanks() {
        while (peek() == ' ' || peek() == '\t') ++pos_;
    }
    void fail(Failure f, std::size_t at) {
        // The first error wins; callers that fail again while unwinding, such as a missing ")", do
        // not move the position.
        if (failure_) return;
        failure_ = f;
        failurePos_ = at;
    }

    const std::string& text_;
    const std::vector<DataInput>& inputs_;
    TData& kept_;
    // The value each tag took in this evaluation, once it has been read.
    std::vector<std::optional<double>> tagValues_;
    std::size_t pos_ = 0;
    std::optional<Failure> failure_;
    std::size_t failurePos_ = 0;
};

}  // namespace

void THIMathParse::work(std::uint16_t, TData& d) {
    // The tags use up values of this copy, leaving d whole until a result or an error code
    // replaces it.
    TData kept = d;
    ExpressionParser parser(*this, kept);
    if (std::optional<double> v = parser.evaluate()) {
        forwardNumber(result, d, *v, ResultType);
        return;
    }
    if (error.joined()) {
        d = TData::of(static_cast<std::int32_t>(parser.failure()));
        forward(error, d);
        return;
    }
    std::string text = parser.failure() == Failure::Syntax
                           ? "Ошибка синтаксиса в элементе MathParser\r\nОбнаружена в позиции "
                           : "Ошибка вычисления в элементе MathParser\r\nОбнаружена в позиции ";
    text += std::to_string(parser.failurePosition());
    sideEffects().messageBox(0, text, "String-Debug", mb::Ok);
}

}  // namespace citrelle
