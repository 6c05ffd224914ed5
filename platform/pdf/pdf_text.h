/* pdf_text.h: the byte buffer PDF objects and content streams are composed in.
 *
 * Numbers are formatted by hand (integers, and decimals with trailing zeros cut),
 * which is most of what a page's content is; strings and names are escaped as PDF
 * syntax wants them.
 */
#ifndef QS_PLATFORM_PDF_TEXT_H
#define QS_PLATFORM_PDF_TEXT_H

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string_view>
#include <utility>

/* A short piece of content kept formatted, such as an operator with its operands,
 * appended to a pdf_text by one copy of fixed size. */
struct pdf_short_text {
    static constexpr size_t capacity = 32;
    char bytes[capacity] = {};  /* the text, then bytes that are not part of it */
    uint8_t length = 0;         /* bytes of text; 0 none kept */
};

/* A growing byte buffer with PDF's number, name and string syntax. */
class pdf_text {
public:
    pdf_text() = default;
    pdf_text(const pdf_text &) = delete;
    pdf_text &operator=(const pdf_text &) = delete;
    pdf_text(pdf_text &&other) noexcept { swap(other); }
    pdf_text &operator=(pdf_text &&other) noexcept
    {
        swap(other);
        return *this;
    }

    pdf_text &operator<<(std::string_view text)
    {
        /* An empty buffer has no bytes yet, and memcpy may not be given null even for nothing. */
        if (text.empty())
            return *this;
        std::memcpy(room(text.size()), text.data(), text.size());
        size_ += text.size();
        return *this;
    }
    /* The whole array is copied and only its text counted: a copy of known size is a
     * few moves, where one of any size is a call. */
    pdf_text &operator<<(const pdf_short_text &text)
    {
        std::memcpy(room(pdf_short_text::capacity), text.bytes, pdf_short_text::capacity);
        size_ += text.length;
        return *this;
    }
    /* The text as a short text; false, short_text unchanged, when it is longer than one can hold. */
    bool keep_short(pdf_short_text &short_text) const
    {
        if (size_ > pdf_short_text::capacity)
            return false;
        if (size_ > 0)
            std::memcpy(short_text.bytes, bytes_.get(), size_);
        short_text.length = static_cast<uint8_t>(size_);
        return true;
    }
    pdf_text &operator<<(char c)
    {
        *room(1) = c;
        size_++;
        return *this;
    }
    /* An integer. */
    pdf_text &operator<<(long value);
    pdf_text &operator<<(int value) { return *this << static_cast<long>(value); }
    /* A number with at most `decimals` (0..6) digits after the point, rounded, trailing zeros cut. */
    pdf_text &fixed(double value, int decimals);
    /* A literal string of bytes, "(...)", with (, ), \ and line ends escaped. */
    pdf_text &literal(std::string_view bytes);
    /* Two-byte big-endian codes as a literal string, escaped as literal() does. */
    pdf_text &codes(const uint16_t *codes, size_t count);
    /* A text string for the document's information: plain when it is printable
     * ASCII, else UTF-16BE with its byte order mark; utf8 is the text. */
    pdf_text &text_string(std::string_view utf8);
    /* Four hexadecimal digits, upper case. */
    pdf_text &hex4(uint32_t value);

    /* Room for at most `most` bytes written directly at the pointer returned, ended
     * by raw_end with the pointer past the last one written. */
    char *raw_begin(size_t most) { return room(most); }
    void raw_end(char *end) { size_ = static_cast<size_t>(end - bytes_.get()); }
    /* Writes one byte of a literal string at out, escaped (at most two bytes); returns
     * the end. An unescaped line end in a string would read back as a bare line feed. */
    static char *escaped(char *out, unsigned char c)
    {
        const char escape = escapes[c];
        if (escape == 0) {
            *out++ = static_cast<char>(c);
            return out;
        }
        *out++ = '\\';
        *out++ = escape;
        return out;
    }

    const char *data() const { return bytes_.get(); }
    size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    void clear() { size_ = 0; }
    void swap(pdf_text &other) noexcept
    {
        bytes_.swap(other.bytes_);
        std::swap(size_, other.size_);
        std::swap(capacity_, other.capacity_);
    }

private:
    /* [byte]: the character after the backslash that escapes it in a literal string; 0 none. */
    static constexpr std::array<char, 256> escapes = [] {
        std::array<char, 256> made{};
        made['('] = '(';
        made[')'] = ')';
        made['\\'] = '\\';
        made['\r'] = 'r';
        made['\n'] = 'n';
        return made;
    }();

    std::unique_ptr<char[]> bytes_;
    size_t size_ = 0;
    size_t capacity_ = 0;

    /* Where `more` bytes can be written next, the buffer grown as needed. */
    char *room(size_t more)
    {
        if (size_ + more > capacity_)
            grow(size_ + more);
        return bytes_.get() + size_;
    }
    void grow(size_t needed);
};

/* The code point of the UTF-8 sequence at text[at], moving at past it; U+FFFD (and one
 * byte) for a sequence that is not whole. */
inline uint32_t pdf_next_code_point(std::string_view text, size_t &at)
{
    auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char first = byte(at);
    /* One and two bytes first: most text the PDF shows is ASCII or an alphabet of two-byte letters. */
    if (first < 0x80) {
        at++;
        return first;
    }
    if (first >= 0xC0 && first < 0xE0 && at + 2 <= text.size() && (byte(at + 1) & 0xC0) == 0x80) {
        const uint32_t code_point = (static_cast<uint32_t>(first & 0x1F) << 6) | (byte(at + 1) & 0x3F);
        at += 2;
        return code_point;
    }
    const int length = first >= 0xF0 ? 4 : first >= 0xE0 ? 3 : first >= 0xC0 ? 2 : 0;
    if (length < 3 || at + length > text.size()) {
        at++;
        return 0xFFFD;
    }
    uint32_t code_point = first & (0x3F >> (length - 1));
    for (int i = 1; i < length; i++) {
        if ((byte(at + i) & 0xC0) != 0x80) {
            at++;
            return 0xFFFD;
        }
        code_point = (code_point << 6) | (byte(at + i) & 0x3F);
    }
    at += length;
    return code_point;
}

#endif
