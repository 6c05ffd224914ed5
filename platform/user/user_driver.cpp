/* user_driver.cpp: which driver the core talks to. */
#include "platform/user/driver.h"

#include <cstdio>
#include <cstdlib>

namespace {

platform_driver *installed = nullptr;

} // namespace

void platform_set_driver(platform_driver *driver)
{
    installed = driver;
}

platform_driver &platform_current_driver()
{
    /* The core stays below its drivers: it cannot fall back on one of them itself. */
    if (!installed) {
        std::fputs("platform: no driver was installed before the first window call\n", stderr);
        std::abort();
    }
    return *installed;
}
