/* headless_setup.cpp: every test program runs on the headless driver.
 *
 * The platform's core has no driver of its own; an executable chooses one at
 * start-up. Test programs choose the headless one before any test runs.
 */
#include "platform/drivers/headless/headless.h"

namespace {

const bool headless_installed = (headless_install(), true);

} // namespace
