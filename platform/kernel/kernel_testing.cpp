/* kernel_testing.cpp: the state behind the KERNEL's test hooks: allocation
 * failures asked for and the WinExec recorder. */
#include "platform/kernel/kernel_testing.h"

namespace {

struct testing_hooks {
    int failures_left = 0;               /* allocations still to fail */
    bool recording_exec = false;         /* WinExec logs instead of starting */
    UINT exec_result = 33;               /* what a recorded WinExec returns */
    std::vector<exec_record> exec_log;   /* recorded calls, oldest first */
};

testing_hooks &hooks()
{
    static testing_hooks state;
    return state;
}

} // namespace

void kernel_testing_fail_allocations(int count) { hooks().failures_left = count > 0 ? count : 0; }

bool kernel_testing_allocation_must_fail(void)
{
    if (hooks().failures_left == 0)
        return false;
    --hooks().failures_left;
    return true;
}

void kernel_testing_record_exec(bool on, UINT result)
{
    hooks().recording_exec = on;
    hooks().exec_result = result;
    hooks().exec_log.clear();
}

const std::vector<exec_record> &kernel_testing_exec_log(void) { return hooks().exec_log; }

bool kernel_testing_exec_recording(void)
{
    return hooks().recording_exec;
}

bool kernel_testing_exec_intercepted(const exec_record &call, UINT &result)
{
    if (!hooks().recording_exec)
        return false;
    hooks().exec_log.push_back(call);
    result = hooks().exec_result;
    return true;
}
