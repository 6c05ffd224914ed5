/* pdf_writer.cpp: objects, object streams, stream objects and the cross-reference stream. */
#include "platform/pdf/pdf_writer.h"

#include <algorithm>

namespace {

// Lays a PDF file out front to back while noting where each object lands. Bytes pass through put,
// which counts them in written_, so that count is the file offset recorded for an object. Bodies
// given to object gather until write_gathered packs them into one stream, while stream objects go
// straight to put. At the end finish writes what is left, then the table built from locations_.
// The put, flush and write helpers take no lock themselves: outside the constructor, their callers
// here hold lock_.
constexpr size_t flush_size = 64 * 1024;
constexpr uint32_t objects_per_stream = 100;  /* as many as keeps a reader's look-ups cheap */

/* The bytes a cross-reference field needs for value: at least one. */
int field_bytes(uint64_t value)
{
    int bytes = 1;
    // 70000 needs 3 bytes; stopping at 8 also keeps the shift below 64, where it would be
    // undefined.
    while (bytes < 8 && (value >> (8 * bytes)) != 0)
        bytes++;
    return bytes;
}

void put_field(std::vector<char> &out, uint64_t value, int bytes)
{
    for (int shift = 8 * (bytes - 1); shift >= 0; shift -= 8)
        out.push_back(static_cast<char>((value >> shift) & 0xFF));
}

} // namespace

pdf_writer::pdf_writer(pdf_sink sink, void *closure) : sink_(sink), closure_(closure)
{
    buffer_.reserve(flush_size * 2);
    /* The second line's high bytes tell file tools that the file is binary. */
    static constexpr char header[] = "%PDF-1.7\n%\xE2\xE3\xCF\xD3\n";
    put(header, sizeof header - 1);
}

long pdf_writer::reserve()
{
    std::lock_guard<std::mutex> hold(lock_);
    // An object's number is its entry's position plus one, as number 0 belongs to the table's
    // fixed first entry. The new entry stays kind 0 until the object is written.
    locations_.emplace_back();
    return static_cast<long>(locations_.size());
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
    // What is already buffered goes out first, so that a large block handed directly to the sink
    // keeps its place in the file.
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
    // After one failure the sink is not called again, yet the buffer is still emptied so that it
    // cannot pile up.
    if (!buffer_.empty() && healthy_ && !sink_(closure_, buffer_.data(), buffer_.size()))
        healthy_ = false;
    buffer_.clear();
}

void pdf_writer::begin_object(long object)
{
    // Recorded before the head is put, while written_ is still the offset of the object's first
    // byte.
    locations_[static_cast<size_t>(object - 1)] = {written_, 0, 1};
    pdf_text head;
    head << object << " 0 obj\n";
    put(head.data(), head.size());
}

void pdf_writer::object(long object, const pdf_text &body)
{
    std::unique_lock<std::mutex> hold(lock_);
    /* Where the object stream will be is known when it is written; until then the
     * objects note their place in it. */
    locations_[static_cast<size_t>(object - 1)] = {0, gathered_count_, 2};
    gathered_numbers_.push_back(object);
    gathered_index_ << object << ' ' << static_cast<long>(gathered_.size()) << ' ';
    gathered_ << std::string_view(body.data(), body.size()) << '\n';
    if (++gathered_count_ == objects_per_stream && write_gathered()) {
        hold.unlock();
        queued_.notify_one();
    }
}

/* Writes the objects gathered so far as one object stream, or hands it to the
 * workers behind the streams on their way; returns whether a worker is to be woken. */
bool pdf_writer::write_gathered()
{
    if (gathered_count_ == 0)
        return false;
    locations_.emplace_back();
    const long stream_object = static_cast<long>(locations_.size());
    for (long object : gathered_numbers_)
        locations_[static_cast<size_t>(object - 1)].where = static_cast<uint64_t>(stream_object);
    pdf_text data;
    data << std::string_view(gathered_index_.data(), gathered_index_.size());
    const long first = static_cast<long>(data.size());
    data << std::string_view(gathered_.data(), gathered_.size());
    pdf_text entries;
    entries << "/Type/ObjStm/N " << static_cast<long>(gathered_count_) << "/First " << first;
    gathered_.clear();
    gathered_index_.clear();
    gathered_count_ = 0;
    gathered_numbers_.clear();
    if (done_ != handed_)
        return queue_behind(stream_object, std::string(entries.data(), entries.size()), std::move(data));
    std::string_view packed = deflater_.deflate(data.data(), data.size());
    write_stream(stream_object, std::string_view(entries.data(), entries.size()),
                 packed.empty() ? std::string_view(data.data(), data.size()) : packed, !packed.empty());
    return false;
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
    // The line feed before endstream is not part of the data, so Length leaves it out.
    put("\nendstream\nendobj\n", 18);
}

void pdf_writer::stream(long object, std::string_view entries, const void *data, size_t length,
                        pdf_deflater *deflater)
{
    std::string_view packed(static_cast<const char *>(data), length);
    bool deflated = false;
    if (deflater && length > 0) {
        std::string_view made = deflater->deflate(data, length);
        /* Deflating failing for want of memory leaves the stream as it is, still correct. */
        if (!made.empty()) {
            packed = made;
            deflated = true;
        }
    }
    std::unique_lock<std::mutex> hold(lock_);
    written_stream_.wait(hold, [this] { return done_ == handed_; });
    write_stream(object, entries, packed, deflated);
}

bool pdf_writer::finish(long catalog, long info)
{
    // Drained before locking, since the workers need the same lock to write their streams.
    drain();
    std::lock_guard<std::mutex> hold(lock_);
    // This may add an object and move written_, so it has to come before the table takes its
    // number and offset.
    write_gathered();
    locations_.emplace_back();
    const long table = static_cast<long>(locations_.size());
    const uint64_t table_at = written_;
    // The table lists itself too; nothing may be put between reading written_ and writing the
    // table, or this offset and startxref would be wrong.
    locations_.back() = {table_at, 0, 1};
    /* Entries of three fields: kind, offset or object stream, generation or index. */
    uint64_t largest = table_at;
    for (const location &each : locations_)
        largest = std::max(largest, each.where);
    const int wide = field_bytes(largest);
    std::vector<char> entries;
    entries.reserve((locations_.size() + 1) * static_cast<size_t>(3 + wide));
    // Object 0 heads the list of free objects, with generation 65535, and has no entry in
    // locations_.
    put_field(entries, 0, 1);
    put_field(entries, 0, wide);
    put_field(entries, 0xFFFF, 2);
    for (const location &each : locations_) {
        put_field(entries, each.kind, 1);
        put_field(entries, each.where, wide);
        put_field(entries, each.index, 2);
    }
    pdf_text head;
    // Size is one more than the highest object number, which counts object 0.
    head << "/Type/XRef/Size " << static_cast<long>(locations_.size() + 1) << "/W[1 " << wide << " 2]/Root "
         << catalog << " 0 R/Info " << info << " 0 R";
    std::string_view packed = deflater_.deflate(entries.data(), entries.size());
    write_stream(table, std::string_view(head.data(), head.size()),
                 packed.empty() ? std::string_view(entries.data(), entries.size()) : packed, !packed.empty());
    pdf_text tail;
    tail << "startxref\n" << static_cast<long>(table_at) << "\n%%EOF\n";
    put(tail.data(), tail.size());
    flush();
    return healthy_;
}
