/* bench_job: runs one print job over the files named on its command line onto a
 * PDF file, without dialogs, as the bench's stand-in for qsheet.
 *   bench_job OUT.pdf VPAGES FILE...
 * Exit 0 when a document was made, 1 otherwise. Not part of the tests. */
#include <cstdio>
#include <cstdlib>
#include <string>

#include "options/options.h"
#include "platform/drivers/headless/headless.h"
#include "platform/drivers/headless/headless_print.h"
#include "platform/recording/recording_device.h"
#include "printing/print_job.h"
#include "sources/file_list.h"

int main(int argc, char **argv)
{
    if (argc < 4) {
        std::fprintf(stderr, "usage: bench_job OUT.pdf VPAGES FILE...\n");
        return 2;
    }
    headless_install();
    set_default_options();
    options.vpages = static_cast<short>(std::atoi(argv[2]));
    options.skip_confirm = 1;
    options.captions = 1;
    headless_set_default_print_answer(print_answer_pdf(argv[1]));
    for (int index = 3; index < argc; index++)
        if (!file_list_add(&file_list, argv[index])) {
            std::fprintf(stderr, "bench_job: more files than one job holds\n");
            return 2;
        }
    process_files(nullptr, &file_list, FALSE);
    file_list_clear(&file_list);
    FILE *made = std::fopen(argv[1], "rb");
    if (made == nullptr)
        return 1;
    std::fclose(made);
    return 0;
}
