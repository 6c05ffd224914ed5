/* headless_print.h: the headless answers to the Print and Print Setup dialogs.
 *
 * Nothing is shown. Each Print dialog takes the next answer of its queue, each
 * Print Setup dialog the next answer of its own queue; when a queue is empty the
 * default answer is used (qsheet sets it from its command line), and with no
 * default the dialog is cancelled. Every call is recorded with what the program
 * handed in, so tests can check the flags, the page range and the orientation the
 * dialog opened with.
 */
#ifndef QS_PLATFORM_HEADLESS_PRINT_H
#define QS_PLATFORM_HEADLESS_PRINT_H

#include "platform/commdlg/print_driver.h"

#include <optional>
#include <string>
#include <vector>

/* Where an answer came from. */
enum class print_answer_source {
    queue,     /* the dialog's queue */
    fallback,  /* the default answer */
    none,      /* neither: cancelled */
};

/* One PrintDlg call as the headless driver saw it. */
struct print_dialog_record {
    print_request request;          /* what the dialog opened with */
    print_answer answer;            /* what it answered */
    print_answer_source source = print_answer_source::none;
};

/* The next Print dialog answers this (queued in order). */
void headless_queue_print_answer(const print_answer &answer);
/* The next Print Setup dialog answers this (queued in order). */
void headless_queue_setup_answer(const print_answer &answer);
/* The answer of a dialog whose queue is empty; nullopt: cancel. */
void headless_set_default_print_answer(const std::optional<print_answer> &answer);
/* Every Print and Print Setup dialog since the last reset, in order. */
const std::vector<print_dialog_record> &headless_print_dialogs();
/* Empties both queues and the record and removes the default answer. */
void headless_print_reset();

/* The driver entry PrintDlg uses when the headless driver is installed: takes the
 * next answer (queue, default, or cancel) and records the call. */
print_answer headless_answer_print_dialog(const print_request &request);

/* Answers for the usual targets, as OK pressed on what the dialog opened with:
 * page range, paper and orientation kept. */
print_answer print_answer_cancel();
print_answer print_answer_recording(const recording_caps &caps);
print_answer print_answer_pdf(const std::string &path);
print_answer print_answer_ps(const std::string &path);
print_answer print_answer_queue(const std::string &queue);

#endif
