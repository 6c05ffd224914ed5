/* user_driver.cpp: which driver the core talks to. */
#include "platform/driver.h"

namespace {

platform_driver *installed = nullptr;

} // namespace

void platform_set_driver(platform_driver *driver)
{
    installed = driver;
}

platform_driver &platform_current_driver()
{
    return installed ? *installed : headless_driver();
}
