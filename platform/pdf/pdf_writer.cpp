/* pdf_writer.cpp: objects, streams, the cross-reference table and the trailer. */
#include "platform/pdf/pdf_writer.h"

#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <system_error>

namespace {

constexpr size_t flush_size = 64 * 1024;

char *format_unsigned(char *end, unsigned long value)
{
    do {
        *--end = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value != 0);
    return end;
}

bool printable_ascii(std::string_view text)
{
    for (char c : text)
        if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) > 0x7E)
            return false;
    return true;
}

} // namespace

uint32_t pdf_next_code_point(std::string_view text, size_t &at)
{
    auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    unsigned char first = byte(at);
    int length = first < 0x80 ? 1 : first >= 0xF0 ? 4 : first >= 0xE0 ? 3 : first >= 0xC0 ? 2 : 0;
    if (length == 0 || at + length > text.size()) {
        at++;
        return 0xFFFD;
    }
    uint32_t code_point = length == 1 ? first : first & (0x3F >> (length - 1));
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

void pdf_text::grow(size_t needed)
{
    size_t capacity = std::max<size_t>(capacity_ * 2, 256);
    while (capacity < needed)
        capacity *= 2;
    std::unique_ptr<char[]> bigger(new char[capacity]);
    if (size_ > 0)
        std::memcpy(bigger.get(), bytes_.get(), size_);
    bytes_ = std::move(bigger);
    capacity_ = capacity;
}

pdf_text &pdf_text::operator<<(long value)
{
    char digits[24];
    char *end = digits + sizeof digits;
    unsigned long magnitude = value < 0 ? 0UL - static_cast<unsigned long>(value) : static_cast<unsigned long>(value);
    char *begin = format_unsigned(end, magnitude);
    if (value < 0)
        *--begin = '-';
    return *this << std::string_view(begin, static_cast<size_t>(end - begin));
}

pdf_text &pdf_text::fixed(double value, int decimals)
{
    static constexpr long scales[] = {1, 10, 100, 1000, 10000, 100000, 1000000};
    long scale = scales[decimals < 0 ? 0 : decimals > 6 ? 6 : decimals];
    long scaled = std::lround(value * scale);
    if (scaled % scale == 0)
        return *this << scaled / scale;
    if (scaled < 0) {
        *this << '-';
        scaled = -scaled;
    }
    *this << scaled / scale;
    long fraction = scaled % scale;
    char digits[8];
    int count = 0;
    for (long s = scale / 10; s > 0; s /= 10)
        digits[count++] = static_cast<char>('0' + fraction / s % 10);
    while (count > 0 && digits[count - 1] == '0')
        count--;
    *this << '.' << std::string_view(digits, static_cast<size_t>(count));
    return *this;
}

pdf_text &pdf_text::literal(std::string_view text)
{
    char *out = room(2 + 2 * text.size());
    char *start = out;
    *out++ = '(';
    for (char c : text)
        out = pdf_text::escaped(out, static_cast<unsigned char>(c));
    *out++ = ')';
    size_ += static_cast<size_t>(out - start);
    return *this;
}

pdf_text &pdf_text::codes(const uint16_t *values, size_t count)
{
    char *out = room(2 + 4 * count);
    char *start = out;
    *out++ = '(';
    for (size_t i = 0; i < count; i++) {
        out = pdf_text::escaped(out, static_cast<unsigned char>(values[i] >> 8));
        out = pdf_text::escaped(out, static_cast<unsigned char>(values[i] & 0xFF));
    }
    *out++ = ')';
    size_ += static_cast<size_t>(out - start);
    return *this;
}

pdf_text &pdf_text::hex4(uint32_t value)
{
    static constexpr char digits[] = "0123456789ABCDEF";
    char *out = room(4);
    for (int shift = 12; shift >= 0; shift -= 4)
        *out++ = digits[(value >> shift) & 0xF];
    size_ += 4;
    return *this;
}

pdf_text &pdf_text::text_string(std::string_view utf8)
{
    if (printable_ascii(utf8))
        return literal(utf8);
    *this << '<';
    hex4(0xFEFF);
    for (size_t at = 0; at < utf8.size();) {
        uint32_t code_point = pdf_next_code_point(utf8, at);
        if (code_point >= 0x10000) {
            code_point -= 0x10000;
            hex4(0xD800 | (code_point >> 10));
            hex4(0xDC00 | (code_point & 0x3FF));
        } else {
            hex4(code_point);
        }
    }
    *this << '>';
    return *this;
}

pdf_deflater::pdf_deflater(int level) : level_(level) {}

pdf_deflater::~pdf_deflater()
{
    if (stream_) {
        deflateEnd(static_cast<z_stream *>(stream_));
        delete static_cast<z_stream *>(stream_);
    }
}

std::string_view pdf_deflater::deflate(const void *data, size_t length)
{
    if (!stream_) {
        auto *made = new z_stream{};
        if (deflateInit(made, level_) != Z_OK) {
            delete made;
            return {};
        }
        stream_ = made;
    } else if (deflateReset(static_cast<z_stream *>(stream_)) != Z_OK) {
        return {};
    }
    auto *z = static_cast<z_stream *>(stream_);
    out_.resize(deflateBound(z, static_cast<uLong>(length)));
    z->next_in = static_cast<Bytef *>(const_cast<void *>(data));
    z->avail_in = static_cast<uInt>(length);
    z->next_out = reinterpret_cast<Bytef *>(out_.data());
    z->avail_out = static_cast<uInt>(out_.size());
    if (::deflate(z, Z_FINISH) != Z_STREAM_END)
        return {};
    return std::string_view(out_.data(), out_.size() - z->avail_out);
}

pdf_writer::pdf_writer(pdf_sink sink, void *closure) : sink_(sink), closure_(closure)
{
    buffer_.reserve(flush_size * 2);
    /* The second line's high bytes tell file tools that the file is binary. */
    static constexpr char header[] = "%PDF-1.7\n%\xE2\xE3\xCF\xD3\n";
    put(header, sizeof header - 1);
}

pdf_writer::~pdf_writer()
{
    {
        std::lock_guard<std::mutex> hold(lock_);
        stopping_ = true;
        queue_.clear();
    }
    changed_.notify_all();
    if (worker_.joinable())
        worker_.join();
}

long pdf_writer::reserve()
{
    std::lock_guard<std::mutex> hold(lock_);
    offsets_.push_back(0);
    return static_cast<long>(offsets_.size());
}

bool pdf_writer::healthy()
{
    std::lock_guard<std::mutex> hold(lock_);
    return healthy_;
}

void pdf_writer::put(const void *data, size_t length)
{
    const char *bytes = static_cast<const char *>(data);
    written_ += length;
    if (buffer_.size() + length > flush_size)
        flush();
    if (length >= flush_size) {
        if (healthy_ && !sink_(closure_, bytes, length))
            healthy_ = false;
        return;
    }
    buffer_.insert(buffer_.end(), bytes, bytes + length);
}

void pdf_writer::flush()
{
    if (!buffer_.empty() && healthy_ && !sink_(closure_, buffer_.data(), buffer_.size()))
        healthy_ = false;
    buffer_.clear();
}

void pdf_writer::begin_object(long object)
{
    offsets_[static_cast<size_t>(object - 1)] = written_;
    pdf_text head;
    head << object << " 0 obj\n";
    put(head.data(), head.size());
}

void pdf_writer::object(long object, const pdf_text &body)
{
    std::lock_guard<std::mutex> hold(lock_);
    begin_object(object);
    put(body.data(), body.size());
    put("\nendobj\n", 8);
}

void pdf_writer::write_stream(long object, std::string_view entries, std::string_view packed, bool deflated)
{
    begin_object(object);
    pdf_text head;
    head << "<<" << entries << "/Length " << static_cast<long>(packed.size());
    if (deflated)
        head << "/Filter/FlateDecode";
    head << ">>\nstream\n";
    put(head.data(), head.size());
    put(packed.data(), packed.size());
    put("\nendstream\nendobj\n", 18);
}

void pdf_writer::stream(long object, std::string_view entries, const void *data, size_t length,
                        pdf_deflater *deflater)
{
    std::string_view packed(static_cast<const char *>(data), length);
    bool deflated = false;
    if (deflater && length > 0) {
        std::string_view made = deflater->deflate(data, length);
        /* zlib failing for want of memory leaves the stream as it is, still correct. */
        if (!made.empty()) {
            packed = made;
            deflated = true;
        }
    }
    std::lock_guard<std::mutex> hold(lock_);
    write_stream(object, entries, packed, deflated);
}

void pdf_writer::stream_later(long object, pdf_text &&data)
{
    /* A few pages ahead is enough to keep both threads busy; more would only hold memory. */
    constexpr size_t most_waiting = 4;
    std::unique_lock<std::mutex> hold(lock_);
    if (!worker_.joinable() && !no_worker_) {
        try {
            worker_ = std::thread([this] { work(); });
        } catch (const std::system_error &) {
            no_worker_ = true; /* no thread to be had: the pages are written here, in turn */
        }
    }
    if (no_worker_) {
        hold.unlock();
        pdf_deflater &deflater = own_deflater();
        stream(object, "", data.data(), data.size(), &deflater);
        return;
    }
    changed_.wait(hold, [this] { return queue_.size() < most_waiting; });
    queue_.push_back({object, std::move(data)});
    hold.unlock();
    changed_.notify_all();
}

pdf_deflater &pdf_writer::own_deflater()
{
    if (!fallback_deflater_)
        fallback_deflater_ = std::make_unique<pdf_deflater>(1);
    return *fallback_deflater_;
}

pdf_text pdf_writer::spare_buffer()
{
    std::lock_guard<std::mutex> hold(lock_);
    if (spares_.empty())
        return pdf_text();
    pdf_text spare = std::move(spares_.back());
    spares_.pop_back();
    spare.clear();
    return spare;
}

void pdf_writer::drain()
{
    std::unique_lock<std::mutex> hold(lock_);
    changed_.wait(hold, [this] { return queue_.empty() && !busy_; });
}

void pdf_writer::work()
{
    /* The worker deflates while the next page is laid out, so it can afford
     * zlib's default level: the PDF is about a fifth smaller than at the fastest
     * level and the job no slower. Written in place, pages keep the fast level. */
    pdf_deflater deflater(6);
    std::unique_lock<std::mutex> hold(lock_);
    for (;;) {
        changed_.wait(hold, [this] { return stopping_ || !queue_.empty(); });
        if (stopping_)
            return;
        queued_stream job = std::move(queue_.front());
        queue_.pop_front();
        busy_ = true;
        hold.unlock();
        changed_.notify_all(); /* room in the queue */
        std::string_view packed(job.data.data(), job.data.size());
        std::string_view made = job.data.empty() ? std::string_view() : deflater.deflate(packed.data(), packed.size());
        hold.lock();
        write_stream(job.object, "", made.empty() ? packed : made, !made.empty());
        spares_.push_back(std::move(job.data));
        busy_ = false;
        changed_.notify_all();
    }
}

bool pdf_writer::finish(long catalog, long info)
{
    drain();
    std::lock_guard<std::mutex> hold(lock_);
    uint64_t table = written_;
    pdf_text tail;
    tail << "xref\n0 " << static_cast<long>(offsets_.size() + 1) << "\n0000000000 65535 f \n";
    for (uint64_t offset : offsets_) {
        /* Each entry is exactly 20 bytes: ten digits of offset, five of generation. */
        char entry[21];
        char *end = entry + 10;
        char *begin = format_unsigned(end, static_cast<unsigned long>(offset));
        std::memset(entry, '0', static_cast<size_t>(begin - entry));
        std::memcpy(entry + 10, offset ? " 00000 n \n" : " 00000 f \n", 10);
        tail << std::string_view(entry, 20);
    }
    tail << "trailer\n<</Size " << static_cast<long>(offsets_.size() + 1) << "/Root " << catalog << " 0 R/Info "
         << info << " 0 R>>\nstartxref\n" << static_cast<long>(table) << "\n%%EOF\n";
    put(tail.data(), tail.size());
    flush();
    return healthy_;
}
