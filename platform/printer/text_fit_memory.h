/* text_fit_memory.h: the answers a printer's GetTextFit gave while a job's text was
 * laid out once, kept in order so that the next layout of the same text is given
 * them without measuring again (SetTextFitMemory says which layout is which).
 *
 * An answer depends on the font, the extra spacing, the arguments and the first
 * bytes of the text only: no character is decoded from more than four bytes, so no
 * byte past the fourth after those taken is read. Each answer is kept with a 64-bit
 * digest of all of that in place of the question and its bytes (16 bytes an answer
 * however long its text), and is given again only when what is asked digests the
 * same: text that changed between the layouts, another font or other arguments are
 * measured afresh (a change goes unseen with a chance of about 2^-64, and even then
 * no answer takes more bytes or characters than it is asked for), and so is every
 * question once the kept answers run out or their bound was reached.
 */
#ifndef QS_PLATFORM_TEXT_FIT_MEMORY_H
#define QS_PLATFORM_TEXT_FIT_MEMORY_H

#include <cstddef>
#include <memory>
#include <vector>

struct realized_font; /* font_face.h */

/* What one GetTextFit asks of the device. */
struct text_fit_question {
    const realized_font *font = nullptr; /* the font measured in */
    int extra = 0;                       /* spacing after every character that takes a column, dots */
    int count = 0;                       /* bytes of text given, at least 1 */
    long room = 0;                       /* dots the characters may fill */
    int max = 0;                         /* the most characters taken, at least 1 */
    bool take_first = false;             /* the first character taken whatever its width */
};

/* What it answers. */
struct text_fit_answer {
    int fitted = 0;                      /* characters that fit */
    int used = 0;                        /* their bytes */
    long width = 0;                      /* their width, dots */
};

/* How many answers were kept, given again and refused (measured afresh because
 * what was asked or the text differed), for every memory of the process. */
struct text_fit_memory_counts {
    long kept = 0;                       /* answers kept */
    long reused = 0;                     /* answers given again without measuring */
    long refused = 0;                    /* kept answers whose question or text differed */
};

/* The counts since the process started (or a test set them back). */
extern text_fit_memory_counts text_fit_memory_totals;

/* What a memory made from now on keeps at most, bytes: 32 MiB holds some two
 * million answers. */
extern size_t text_fit_memory_bound;

/* The answers of one device, kept in the order given. */
class text_fit_memory {
public:
    text_fit_memory() : bound_(text_fit_memory_bound) {}
    ~text_fit_memory() { forget(); }
    text_fit_memory(const text_fit_memory &) = delete;
    text_fit_memory &operator=(const text_fit_memory &) = delete;

    /* Forgets what was kept and starts keeping every answer given from now on. */
    void start_keeping();
    /* Stops keeping and gives the kept answers again, from the first, in order. */
    void start_reusing();
    /* Forgets what was kept, freeing it, and neither keeps nor gives again. */
    void forget();

    /* When reusing: takes the next kept answer; true with it in answer when it was
     * asked the same of the same first bytes of text (of question.count), false
     * (answer untouched) otherwise and once none are left. Taking the last one
     * forgets them all. */
    bool recall(const text_fit_question &question, const char *text, text_fit_answer &answer)
    {
        return mode_ == mode::reusing && recall_next(question, text, answer);
    }
    /* When keeping and below the bound: keeps the answer to question about text
     * (question.count bytes) in font, which is held so that no other font takes its
     * place in memory (an answer in another font than question's is kept as one
     * never given again). Once one answer is past the bound none after it is kept. */
    void keep(const text_fit_question &question, const std::shared_ptr<realized_font> &font, const char *text,
              const text_fit_answer &answer)
    {
        if (mode_ == mode::keeping)
            keep_next(question, font, text, answer);
    }

    /* Bytes the kept answers take now. */
    size_t bytes_held() const { return size_; }

private:
    enum class mode { off, keeping, reusing };
    bool recall_next(const text_fit_question &question, const char *text, text_fit_answer &answer);
    void keep_next(const text_fit_question &question, const std::shared_ptr<realized_font> &font, const char *text,
                   const text_fit_answer &answer);
    /* Holds font in fonts_ (once), so that no other font takes its place in memory
     * while answers measured in it are kept. */
    void hold_font(const std::shared_ptr<realized_font> &font);

    mode mode_ = mode::off;
    size_t bound_;                                     /* bytes the log may fill */
    bool full_ = false;                                /* an answer did not fit: none after it is kept */
    unsigned char *log_ = nullptr;                     /* the answers, one record each (kept_fit):
                                                          bound_ bytes of address space, mapped on first use,
                                                          which take memory only where they are filled */
    size_t mapped_ = 0;                                /* bytes mapped at log_ */
    size_t size_ = 0;                                  /* bytes filled */
    size_t next_ = 0;                                  /* where the next answer to give again starts */
    std::vector<std::shared_ptr<realized_font>> fonts_; /* the fonts the kept answers were measured in */
    int last_font_ = -1;                               /* the index in fonts_ held last */
};

#endif
