/* kernel_testing.h: hooks into the KERNEL calls, for tests only.
 *
 * Tests of the program use them to reach paths a healthy machine never takes
 * (memory running out), to check what WinExec would start without starting it,
 * and to count the memory blocks still held. The program itself never includes
 * this header. The hooks' state lives in kernel_testing.cpp; the hooks that read
 * a unit's own records are defined in that unit.
 */
#ifndef QS_PLATFORM_KERNEL_TESTING_H
#define QS_PLATFORM_KERNEL_TESTING_H

#include "platform/api/win16.h"

#include <string>
#include <vector>

/* One WinExec call as the recorder saw it. */
struct exec_record {
    std::string command;            /* the command text passed to WinExec */
    std::vector<std::string> argv;  /* the program and arguments it would start (empty when it would start nothing) */
    UINT show;                      /* the show state passed */
};

/* Makes the next `count` Local/Global allocations fail (0 restores normal service). */
void kernel_testing_fail_allocations(int count);
/* Number of Local/Global blocks allocated and not yet freed. */
int kernel_testing_live_blocks(void);

/* With on, WinExec records each call and starts nothing, returning `result`
 * (33 by default: success); with off it starts programs again. Either way the
 * record of earlier calls is emptied. */
void kernel_testing_record_exec(bool on, UINT result = 33);
/* The calls recorded since recording was switched on, oldest first. */
const std::vector<exec_record> &kernel_testing_exec_log(void);

/* Gives a descriptor that the test opened itself a KERNEL file handle (for
 * devices that _lopen refuses, such as /dev/full); returns the handle, or
 * HFILE_ERROR for a negative descriptor. The handle owns the descriptor. */
HFILE kernel_testing_adopt_descriptor(int descriptor);

/* Whether a text in the format of /proc/cpuinfo reports a floating-point unit. */
bool kernel_testing_cpuinfo_has_fpu(const char *cpuinfo);
/* GetFreeSpace's figure from a text in the format of /proc/meminfo: its
 * MemAvailable in bytes held at 0xFFFFFFFF, or `fallback` when it has none. */
DWORD kernel_testing_free_space_from_meminfo(const char *meminfo, DWORD fallback);

/* Consulted by the KERNEL's own units, defined with the hooks above. */

/* True when the allocation being made must fail (uses up one of the failures asked for). */
bool kernel_testing_allocation_must_fail(void);
/* True while WinExec records instead of starting. */
bool kernel_testing_exec_recording(void);
/* True when WinExec is recording: the call is then logged and `result` set to the answer. */
bool kernel_testing_exec_intercepted(const exec_record &call, UINT &result);

#endif
