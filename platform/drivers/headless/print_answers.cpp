/* print_answers.cpp: the headless driver's answers to the Print and Print Setup dialogs. */
#include "platform/drivers/headless/headless_print.h"

#include <deque>

namespace {

// Answers print and setup dialogs from scripted answers and records how each was settled. Tests
// queue answers or set a fallback beforehand; each dialog then consults one process-wide state and
// appends its request, answer and source to the record. The builder functions at the end make the
// answers to queue.
struct answer_state {
    std::deque<print_answer> print_queue;
    std::deque<print_answer> setup_queue;
    std::optional<print_answer> fallback;
    std::vector<print_dialog_record> record;
};

answer_state &state()
{
    static answer_state held;
    return held;
}

print_answer with_target(print_target_kind kind, const std::string &name)
{
    print_answer answer;
    print_target target;
    target.kind = kind;
    target.name = name;
    answer.target = target;
    return answer;
}

} // namespace

/* The answer the core asks for when no other driver is installed (print_dialog.cpp). */
print_answer headless_answer_print_dialog(const print_request &request)
{
    answer_state &held = state();
    // Setup and print requests drain separate queues, so an answer queued for one kind is not used
    // up by the other; the fallback serves both.
    std::deque<print_answer> &queue = request.setup ? held.setup_queue : held.print_queue;
    print_dialog_record entry;
    entry.request = request;
    if (!queue.empty()) {
        entry.answer = queue.front();
        entry.source = print_answer_source::queue;
        queue.pop_front();
    } else if (held.fallback) {
        // The fallback is copied, not consumed: with A queued and F as fallback, three print
        // dialogs get A, F, F.
        entry.answer = *held.fallback;
        entry.source = print_answer_source::fallback;
    } else {
        entry.answer = print_answer_cancel();
        entry.source = print_answer_source::none;
    }
    held.record.push_back(entry);
    return entry.answer;
}

void headless_queue_print_answer(const print_answer &answer) { state().print_queue.push_back(answer); }

void headless_queue_setup_answer(const print_answer &answer) { state().setup_queue.push_back(answer); }

void headless_set_default_print_answer(const std::optional<print_answer> &answer) { state().fallback = answer; }

// The reference is to the live record: later dialogs append to it and a reset empties it, so copy
// entries that must outlast either.
const std::vector<print_dialog_record> &headless_print_dialogs() { return state().record; }

void headless_print_reset() { state() = answer_state{}; }

print_answer print_answer_cancel()
{
    print_answer answer;
    answer.cancel = true;
    return answer;
}

print_answer print_answer_recording(const recording_caps &caps)
{
    print_answer answer = with_target(print_target_kind::recording, "");
    // Dereferencing is valid because with_target has just filled the optional target.
    answer.target->caps = caps;
    return answer;
}

print_answer print_answer_pdf(const std::string &path) { return with_target(print_target_kind::pdf_file, path); }

print_answer print_answer_ps(const std::string &path) { return with_target(print_target_kind::ps_file, path); }

print_answer print_answer_queue(const std::string &queue) { return with_target(print_target_kind::cups_queue, queue); }
