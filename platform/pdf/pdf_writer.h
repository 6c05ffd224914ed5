/* pdf_writer.h: PDF files written as they are made.
 *
 * A pdf_writer numbers objects, writes each one as it is complete through a
 * buffered sink (64 KiB at a time), remembers only where each one began, and ends
 * the file with its cross-reference table and trailer; so a page's content is on
 * its way to the file when the page ends, and memory does not grow with the pages.
 * A page's content is handed to a worker thread that deflates and writes it while
 * the next page is drawn; at most a few pages wait for it, and the document's end
 * waits for them all. Objects may be written from either thread: each is written
 * whole, under the writer's lock.
 * pdf_text is the byte buffer that objects and content streams are composed in:
 * numbers are formatted by hand (integers, and decimals with trailing zeros cut),
 * which is most of what a page's content is.
 */
#ifndef QS_PLATFORM_PDF_WRITER_H
#define QS_PLATFORM_PDF_WRITER_H

#include <cstddef>
#include <cstdint>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

/* Where the finished bytes go: returns false when they could not be written. */
using pdf_sink = bool (*)(void *closure, const void *data, size_t length);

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
        std::memcpy(room(text.size()), text.data(), text.size());
        size_ += text.size();
        return *this;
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
        switch (c) {
        case '(':
        case ')':
        case '\\':
            *out++ = '\\';
            *out++ = static_cast<char>(c);
            return out;
        case '\r':
            *out++ = '\\';
            *out++ = 'r';
            return out;
        case '\n':
            *out++ = '\\';
            *out++ = 'n';
            return out;
        default:
            *out++ = static_cast<char>(c);
            return out;
        }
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
uint32_t pdf_next_code_point(std::string_view text, size_t &at);

/* Deflates with zlib into its own reused buffer. */
class pdf_deflater {
public:
    /* level: zlib's 1 (fastest) to 9 (smallest). */
    explicit pdf_deflater(int level);
    ~pdf_deflater();
    pdf_deflater(const pdf_deflater &) = delete;
    pdf_deflater &operator=(const pdf_deflater &) = delete;

    /* The zlib stream of the bytes; empty when zlib failed (it then has no memory). */
    std::string_view deflate(const void *data, size_t length);

private:
    void *stream_ = nullptr;   /* z_stream, made on first use */
    int level_;
    std::vector<char> out_;
};

/* One PDF file in the making. */
class pdf_writer {
public:
    /* Writes the header through sink; nothing is written before that. */
    pdf_writer(pdf_sink sink, void *closure);
    /* Stops the worker; streams still waiting are dropped. */
    ~pdf_writer();
    pdf_writer(const pdf_writer &) = delete;
    pdf_writer &operator=(const pdf_writer &) = delete;

    /* A new object number, to refer to before the object is written. */
    long reserve();
    /* Writes object number `object` with its whole body ("<< ... >>", a number ...). */
    void object(long object, const pdf_text &body);
    /* Writes a stream object: the dictionary's entries (without << >> and Length),
     * then the data, deflated when deflater is given. */
    void stream(long object, std::string_view entries, const void *data, size_t length, pdf_deflater *deflater);
    /* Hands the data of a stream object to the worker, which deflates it at zlib's
     * default level and writes it; waits while too many are waiting already. */
    void stream_later(long object, pdf_text &&data);
    /* An empty buffer for the next stream_later (one the worker is done with, when it can). */
    pdf_text spare_buffer();
    /* Waits until the worker has written every stream handed to it. */
    void drain();
    /* Writes the cross-reference table and the trailer naming the catalog and the
     * information dictionary, and flushes; false when any write failed. The worker
     * is drained first. */
    bool finish(long catalog, long info);
    /* True when every write so far succeeded. */
    bool healthy();

private:
    struct queued_stream {
        long object;
        pdf_text data;
    };

    pdf_sink sink_;
    void *closure_;
    std::vector<char> buffer_;          /* bytes not yet handed to the sink */
    uint64_t written_ = 0;              /* bytes handed to the sink, or buffered, so far */
    std::vector<uint64_t> offsets_;     /* [object number - 1]: where it begins; 0 not yet written */
    bool healthy_ = true;

    /* The worker and what it shares; everything above is guarded by lock_ as well. */
    std::mutex lock_;
    std::condition_variable changed_;   /* a stream queued or written, or stopping */
    std::deque<queued_stream> queue_;   /* waiting for the worker */
    std::vector<pdf_text> spares_;      /* buffers the worker is done with */
    bool busy_ = false;                 /* the worker is deflating or writing one */
    bool stopping_ = false;
    std::thread worker_;                /* started with the first stream_later */
    bool no_worker_ = false;            /* it could not be started: streams are written in place */
    std::unique_ptr<pdf_deflater> fallback_deflater_; /* for writing in place */

    void put(const void *data, size_t length);
    void flush();
    void begin_object(long object);
    void write_stream(long object, std::string_view entries, std::string_view packed, bool deflated);
    void work();
    pdf_deflater &own_deflater();
};

#endif
