/* pdf_compression.cpp: deflating with libdeflate, and the workers that deflate page contents. */
#include "platform/pdf/pdf_writer.h"

#include <libdeflate.h>

#include <algorithm>
#include <system_error>

namespace {

/* libdeflate's level 9 deflates page contents a twentieth smaller than zlib's
 * default level in about the time zlib's default takes (and as small as zlib's
 * 9 in less time); the workers hide that time behind the drawing. */
constexpr int deflate_level = 9;

/* Workers: enough to keep up with one drawing thread, few enough to leave the
 * machine to others. */
size_t worker_count()
{
    const unsigned cores = std::thread::hardware_concurrency();
    return std::clamp<size_t>(cores > 1 ? cores - 1 : 1, 1, 3);
}

} // namespace

pdf_deflater::pdf_deflater() = default;

pdf_deflater::~pdf_deflater()
{
    if (compressor_)
        libdeflate_free_compressor(static_cast<libdeflate_compressor *>(compressor_));
}

bool pdf_deflater::deflate(const void *data, size_t length, std::vector<char> &out)
{
    out.clear();
    if (!compressor_)
        compressor_ = libdeflate_alloc_compressor(deflate_level);
    auto *compressor = static_cast<libdeflate_compressor *>(compressor_);
    if (!compressor)
        return false;
    try {
        out.resize(libdeflate_zlib_compress_bound(compressor, length));
    } catch (const std::bad_alloc &) {
        out.clear();
        return false;
    }
    const size_t made = libdeflate_zlib_compress(compressor, data, length, out.data(), out.size());
    out.resize(made);
    return made > 0;
}

std::string_view pdf_deflater::deflate(const void *data, size_t length)
{
    if (!deflate(data, length, out_))
        return {};
    return std::string_view(out_.data(), out_.size());
}

pdf_writer::~pdf_writer()
{
    {
        std::lock_guard<std::mutex> hold(lock_);
        stopping_ = true;
        queue_.clear();
    }
    queued_.notify_all();
    for (std::thread &worker : workers_)
        worker.join();
}

void pdf_writer::start_workers()
{
    const size_t count = worker_count();
    for (size_t i = 0; i < count; i++) {
        try {
            workers_.emplace_back([this] { work(); });
        } catch (const std::system_error &) {
            break; /* fewer threads to be had: those started do the work */
        }
    }
    no_workers_ = workers_.empty();
}

void pdf_writer::stream_later(long object, pdf_text &&data)
{
    std::unique_lock<std::mutex> hold(lock_);
    if (workers_.empty() && !no_workers_)
        start_workers();
    if (no_workers_) {
        /* No thread to be had: the streams are written here, in turn. */
        hold.unlock();
        stream(object, "", data.data(), data.size(), &deflater_);
        hold.lock();
        spare_texts_.push_back(std::move(data));
        return;
    }
    /* A few streams per worker on their way keep every thread busy; more would only hold memory. */
    const uint64_t most_on_the_way = 2 * workers_.size() + 1;
    written_stream_.wait(hold, [&] { return handed_ - done_ < most_on_the_way; });
    const bool wake = queue_behind(object, std::string(), std::move(data));
    hold.unlock();
    if (wake)
        queued_.notify_one();
}

bool pdf_writer::queue_behind(long object, std::string &&entries, pdf_text &&data)
{
    queued_stream next;
    next.turn = handed_++;
    next.object = object;
    next.entries = std::move(entries);
    next.data = std::move(data);
    if (!spare_packed_.empty()) {
        next.packed = std::move(spare_packed_.back());
        spare_packed_.pop_back();
    }
    queue_.push_back(std::move(next));
    /* Waking a thread costs the drawing thread a system call: a stream that a worker
     * busy now will come to is left to it, and one is woken only for streams beyond
     * what those will take. */
    return queue_.size() > deflating_;
}

pdf_text pdf_writer::spare_buffer()
{
    std::lock_guard<std::mutex> hold(lock_);
    if (spare_texts_.empty())
        return pdf_text();
    pdf_text spare = std::move(spare_texts_.back());
    spare_texts_.pop_back();
    spare.clear();
    return spare;
}

void pdf_writer::drain()
{
    /* Every worker, for the streams still queued: nothing is drawn from here on. */
    queued_.notify_all();
    std::unique_lock<std::mutex> hold(lock_);
    written_stream_.wait(hold, [this] { return done_ == handed_; });
}

void pdf_writer::work()
{
    pdf_deflater deflater;
    std::unique_lock<std::mutex> hold(lock_);
    for (;;) {
        queued_.wait(hold, [this] { return stopping_ || !queue_.empty(); });
        if (stopping_)
            return;
        queued_stream job = std::move(queue_.front());
        queue_.pop_front();
        deflating_++;
        hold.unlock();
        job.deflated = !job.data.empty() && deflater.deflate(job.data.data(), job.data.size(), job.packed);
        hold.lock();
        deflating_--;
        deflated_.emplace(job.turn, std::move(job));
        /* Whoever finishes the stream whose turn it is writes it, and every one
         * after it that is done already. */
        while (!deflated_.empty() && deflated_.begin()->first == done_) {
            queued_stream &ready = deflated_.begin()->second;
            write_stream(ready.object, ready.entries,
                         ready.deflated ? std::string_view(ready.packed.data(), ready.packed.size())
                                        : std::string_view(ready.data.data(), ready.data.size()),
                         ready.deflated);
            spare_texts_.push_back(std::move(ready.data));
            spare_packed_.push_back(std::move(ready.packed));
            deflated_.erase(deflated_.begin());
            done_++;
        }
        written_stream_.notify_all();
    }
}
