/* Texts of the print job cut to their buffers at whole characters. */
#include "printing/job_text.h"

#include "platform/api/win16.h"

// Fits texts into fixed buffers without splitting a character of several bytes. whole_chars_within
// finds how many bytes may be kept, and the copying and joining functions build on it. When two
// texts do not fit together the tail gets its space first, and the head loses its end or its
// front. Sizes include the terminator, returned lengths do not.
int whole_chars_within(const char *text, int limit)
{
    int length = lstrlen(text);
    if (length <= limit)
        return length;
    int at = 0;
    while (at < limit) {
        int size = char_length(text + at, length - at, FALSE);
        // With characters of three bytes and a limit of 7, this stops at 6, since a third would
        // end at 9.
        if (at + size > limit)
            break;
        at += size;
    }
    return at;
}

int copy_whole_chars(char *dest, int size, const char *text)
{
    if (size < 1)
        return 0;
    int length = whole_chars_within(text, size - 1);
    for (int at = 0; at < length; at++)
        dest[at] = text[at];
    dest[length] = '\0';
    return length;
}

int join_cut_head(char *dest, int size, const char *head, const char *tail)
{
    if (size < 1)
        return 0;
    int tail_length = whole_chars_within(tail, size - 1);
    int head_length = whole_chars_within(head, size - 1 - tail_length);
    for (int at = 0; at < head_length; at++)
        dest[at] = head[at];
    for (int at = 0; at < tail_length; at++)
        dest[head_length + at] = tail[at];
    dest[head_length + tail_length] = '\0';
    return head_length + tail_length;
}

int next_char_offset(const char *text, int offset)
{
    int length = lstrlen(text + offset);
    // At the end of the text the offset comes back unchanged, so a caller's loop needs its own
    // bound.
    if (length == 0)
        return offset;
    return offset + char_length(text + offset, length, FALSE);
}

int join_cut_front(char *dest, int size, const char *head, const char *tail)
{
    if (size < 1)
        return 0;
    int head_length = lstrlen(head);
    int tail_length = whole_chars_within(tail, size - 1);
    int room = size - 1 - tail_length;
    int start = 0;
    BOOL marked = FALSE;
    if (head_length > room) {
        /* The ellipsis takes the place of the characters left out, when it fits. */
        marked = room >= TEXT_ELLIPSIS_BYTES;
        // With no space for the ellipsis the head is dropped whole.
        start = marked ? 0 : head_length;
        // With room for 10 bytes and an ellipsis of 3, a head of 12 single-byte characters loses
        // its first 5 and keeps 7.
        while (marked && head_length - start > room - TEXT_ELLIPSIS_BYTES)
            start = next_char_offset(head, start);
    }
    int at = 0;
    if (marked) {
        for (int index = 0; index < TEXT_ELLIPSIS_BYTES; index++)
            dest[at++] = TEXT_ELLIPSIS[index];
    }
    for (int index = start; index < head_length; index++)
        dest[at++] = head[index];
    for (int index = 0; index < tail_length; index++)
        dest[at++] = tail[index];
    dest[at] = '\0';
    return at;
}
