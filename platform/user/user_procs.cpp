/* user_procs.cpp: MakeProcInstance and FreeProcInstance.
 *
 * On 16-bit Windows a procedure called back by the system needed a thunk that
 * loaded its data segment; here procedures are called directly, so the thunk is
 * the procedure itself and there is nothing to free.
 */
#include "platform/api/win16.h"

DLGPROC MakeProcInstance(DLGPROC procedure, HINSTANCE) { return procedure; }
void FreeProcInstance(DLGPROC) {}
