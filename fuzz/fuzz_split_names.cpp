/* Fuzz target: splitting a text of names into the file list agrees with a model
 * of it (pieces between separators, at most 1000 bytes of text cut on a
 * character boundary, at most 100 names kept, all counted), keeps the list
 * consistent when storage for a name cannot be had, and releases every block on
 * clear. Input: separator byte, allocation failures byte, then the text. */
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "platform/kernel/kernel_testing.h"
#include "platform/api/win16.h"
#include "sources/file_list.h"

namespace {

#define TEXT_LIMIT 1000

/* The pieces the text splits into, and the number of pieces counted. */
std::vector<std::string> model_pieces(const std::string &whole, char separator)
{
    /* At most the first 1000 bytes, never ending inside a character. */
    std::string text = whole.substr(0, whole.find('\0'));
    size_t kept = 0;
    while (kept < text.size()) {
        size_t step = static_cast<size_t>(model_char_length(text, kept, text.size()));
        if (kept + step > TEXT_LIMIT)
            break;
        kept += step;
    }
    text.resize(kept);
    std::vector<std::string> pieces;
    size_t start = 0;
    while (start < text.size()) {
        size_t stop = text.find(separator, start);
        if (stop == std::string::npos) {
            pieces.push_back(text.substr(start));
            break;
        }
        pieces.push_back(text.substr(start, stop - start));
        start = stop + 1;
    }
    return pieces;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz_input input = {data, size};
    char separator = static_cast<char>(take_byte(input));
    int failures = take_byte(input) % 8 == 7 ? take_byte(input) % 4 + 1 : 0;
    std::string text = take_rest(input);

    const int blocks_before = kernel_testing_live_blocks();
    /* A list left with names by an earlier job must be released first. */
    file_list_add(&file_list, "left over");
    kernel_testing_fail_allocations(failures);
    int count = -1;
    split_names(&file_list, text.c_str(), separator, &count);
    kernel_testing_fail_allocations(0);

    std::vector<std::string> pieces = model_pieces(text, separator);
    FUZZ_CHECK(count == static_cast<int>(pieces.size()),
               "count " + std::to_string(count) + ", model " + std::to_string(pieces.size()));
    std::vector<std::string> stored;
    int failures_left = failures;
    for (const std::string &piece : pieces) {
        if (stored.size() == FILE_LIST_SLOTS)
            break;
        if (failures_left > 0) {
            failures_left--;
            continue;
        }
        stored.push_back(piece);
    }
    int listed = file_list_count(&file_list);
    FUZZ_CHECK(listed == static_cast<int>(stored.size()),
               "list holds " + std::to_string(listed) + ", model " + std::to_string(stored.size()));
    for (int position = 0; position < listed; position++) {
        const char *name = file_list_get(&file_list, position);
        FUZZ_CHECK(name != nullptr && stored[static_cast<size_t>(position)] == name,
                   "name " + std::to_string(position) + " differs from the model");
    }
    FUZZ_CHECK(file_list_get(&file_list, -1) == nullptr, "position -1 yields a name");
    FUZZ_CHECK(file_list_get(&file_list, listed) == nullptr, "the position after the last yields a name");
    FUZZ_CHECK(kernel_testing_live_blocks() == blocks_before + listed,
               "blocks held " + std::to_string(kernel_testing_live_blocks() - blocks_before) + " for " +
                   std::to_string(listed) + " names");
    file_list_clear(&file_list);
    FUZZ_CHECK(kernel_testing_live_blocks() == blocks_before, "clear left blocks behind");
    FUZZ_CHECK(file_list_count(&file_list) == 0, "clear left names behind");
    return 0;
}
