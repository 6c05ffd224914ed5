/* pdf_writer.h: PDF files written as they are made.
 *
 * A pdf_writer numbers objects and writes them as they are complete through a
 * buffered sink (64 KiB at a time), remembering only where each one is; so a
 * page's content is on its way to the file when the page ends, and memory does not
 * grow with the pages. Objects that are not streams (pages, fonts, the catalog)
 * are gathered a hundred at a time into deflated object streams, and the file ends
 * with a cross-reference stream. Page contents are deflated by a small pool of
 * worker threads while the next pages are drawn and written in the order they
 * were handed over; at most a few wait at a time, and the document's end waits
 * for them all. Everything lies in the file in the order it was given, an object
 * stream that fills up while pages are on their way going to the workers behind
 * them, so a document is the same bytes however the threads ran. Writes happen
 * under the writer's lock, from whichever thread.
 */
#ifndef QS_PLATFORM_PDF_WRITER_H
#define QS_PLATFORM_PDF_WRITER_H

#include "platform/pdf/pdf_text.h"

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

/* Where the finished bytes go: returns false when they could not be written. */
using pdf_sink = bool (*)(void *closure, const void *data, size_t length);

/* Deflates whole buffers (zlib format, as FlateDecode reads it) with libdeflate. */
class pdf_deflater {
public:
    pdf_deflater();
    ~pdf_deflater();
    pdf_deflater(const pdf_deflater &) = delete;
    pdf_deflater &operator=(const pdf_deflater &) = delete;

    /* Deflates the bytes into out (resized to the result); false, out empty, when
     * there was no memory for it. */
    bool deflate(const void *data, size_t length, std::vector<char> &out);
    /* The deflated bytes in the deflater's own buffer; empty when deflate failed. */
    std::string_view deflate(const void *data, size_t length);

private:
    void *compressor_ = nullptr;     /* libdeflate's compressor, made on first use */
    std::vector<char> out_;
};

/* One PDF file in the making. */
class pdf_writer {
public:
    /* Writes the header through sink; nothing is written before that. */
    pdf_writer(pdf_sink sink, void *closure);
    /* Stops the workers; streams still waiting are dropped. */
    ~pdf_writer();
    pdf_writer(const pdf_writer &) = delete;
    pdf_writer &operator=(const pdf_writer &) = delete;

    /* A new object number, to refer to before the object is written. */
    long reserve();
    /* Writes object number `object` with its whole body ("<< ... >>", a number ...)
     * into the object stream being gathered. */
    void object(long object, const pdf_text &body);
    /* Writes a stream object: the dictionary's entries (without << >> and Length),
     * then the data, deflated when deflater is given; after the streams on their way,
     * waiting for them. */
    void stream(long object, std::string_view entries, const void *data, size_t length, pdf_deflater *deflater);
    /* Hands the data of a stream object to the workers, which deflate it and write it
     * after every stream handed over before it; waits while too many are on their way. */
    void stream_later(long object, pdf_text &&data);
    /* An empty buffer for the next stream_later (one the workers are done with, when they can). */
    pdf_text spare_buffer();
    /* Waits until every stream handed over is written. */
    void drain();
    /* Writes the last object stream and the cross-reference stream naming the catalog
     * and the information dictionary, and flushes; false when any write failed. The
     * workers are drained first. */
    bool finish(long catalog, long info);
    /* True when every write so far succeeded. */
    bool healthy();

private:
    /* Where an object is: at an offset of the file, or inside an object stream. */
    struct location {
        uint64_t where = 0;              /* the offset, or the object stream's number */
        uint32_t index = 0;              /* its place in that object stream */
        uint8_t kind = 0;                /* 0 not written, 1 at an offset, 2 in an object stream */
    };
    /* A stream on its way through the workers. */
    struct queued_stream {
        uint64_t turn = 0;               /* its place in the order of writing */
        long object = 0;
        std::string entries;             /* the dictionary's entries besides Length and Filter */
        pdf_text data;
        std::vector<char> packed;        /* deflated */
        bool deflated = false;
    };

    pdf_sink sink_;
    void *closure_;
    std::vector<char> buffer_;          /* bytes not yet handed to the sink */
    uint64_t written_ = 0;              /* bytes handed to the sink, or buffered, so far */
    std::vector<location> locations_;   /* [object number - 1] */
    bool healthy_ = true;
    pdf_text gathered_;                 /* the bodies of the object stream being gathered */
    pdf_text gathered_index_;           /* its pairs of object number and offset */
    uint32_t gathered_count_ = 0;
    std::vector<long> gathered_numbers_; /* the objects in it */
    pdf_deflater deflater_;             /* for object streams, the cross references, streams in place */

    /* The workers and what they share; everything above is guarded by lock_ as well. */
    std::mutex lock_;
    std::condition_variable queued_;    /* a stream queued for the workers, or stopping */
    std::condition_variable written_stream_; /* a stream written: room on the way, or all done */
    std::deque<queued_stream> queue_;   /* waiting for a worker */
    std::map<uint64_t, queued_stream> deflated_; /* done, waiting for their turn to be written */
    std::vector<pdf_text> spare_texts_; /* buffers the workers are done with */
    std::vector<std::vector<char>> spare_packed_;
    uint64_t handed_ = 0;               /* streams handed to stream_later */
    uint64_t done_ = 0;                 /* of them written */
    size_t deflating_ = 0;              /* workers deflating a stream now, who look at the queue again
                                           before they wait */
    bool stopping_ = false;
    std::vector<std::thread> workers_;  /* started with the first stream_later */
    bool no_workers_ = false;           /* none could be started: streams are written in place */

    void put(const void *data, size_t length);
    void flush();
    void begin_object(long object);
    void write_stream(long object, std::string_view entries, std::string_view packed, bool deflated);
    bool write_gathered();
    /* Queues a stream for the workers, to be written after those queued before it,
     * the lock held; returns whether a worker is to be woken for it. */
    bool queue_behind(long object, std::string &&entries, pdf_text &&data);
    void start_workers();
    void work();
};

#endif
