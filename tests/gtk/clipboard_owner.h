/* clipboard_owner.h: the desktop clipboard held by the tests, as a text editor holds it.
 *
 * A thread with its own X connection owns the CLIPBOARD selection and answers
 * every request for its text (UTF8_STRING, STRING, TEXT, and TARGETS). */
#ifndef QS_TESTS_GTK_CLIPBOARD_OWNER_H
#define QS_TESTS_GTK_CLIPBOARD_OWNER_H

#include <atomic>
#include <string>
#include <thread>

class clipboard_owner {
public:
    /* Takes the clipboard of the display with that text; owns() tells whether it did. */
    clipboard_owner(const std::string &display_name, const std::string &text);
    ~clipboard_owner();
    bool owns() const { return owns_; }

private:
    void serve();
    std::string display_name_;
    std::string text_;
    std::atomic<bool> stop_{false};
    std::atomic<bool> owns_{false};
    std::atomic<bool> ready_{false};
    std::thread server_;
};

#endif
