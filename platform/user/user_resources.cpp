/* user_resources.cpp: instances and finding resources by name. */
#include <memory>
#include <strings.h>
#include <vector>

#include "platform/api/resource.h"

// Gives a program's resource table an instance handle and finds dialogs, menus, accelerators and
// icons in it by name. The handle is the address of a record kept in one list, and the find
// functions go from handle to table to a shared linear search, returning null when any step has
// nothing. The tables are used in place, so they must outlive the instance.
struct instance_record {
    const resource_table *resources;   /* the program's resources, not owned */
};

namespace {

std::vector<std::unique_ptr<instance_record>> &instances()
{
    // Held through unique_ptr so that a handle stays valid when the vector grows and moves its
    // elements.
    static std::vector<std::unique_ptr<instance_record>> list;
    return list;
}

bool name_matches(const char *resource_name, LPCSTR wanted)
{
    // A numeric name is ruled out before strcasecmp, which would read the number as an address.
    return resource_name && wanted && !IS_INTRESOURCE(wanted) && strcasecmp(resource_name, wanted) == 0;
}

template <typename T> const T *find_named(const T *const *items, int count, LPCSTR name)
{
    // Null entries are skipped, and of two equal names the first wins.
    for (int i = 0; items && i < count; ++i)
        if (items[i] && name_matches(items[i]->name, name))
            return items[i];
    return nullptr;
}

} // namespace

HINSTANCE platform_create_instance(const resource_table *resources)
{
    if (!resources)
        return nullptr;
    instances().push_back(std::make_unique<instance_record>(instance_record{resources}));
    return instances().back().get();
}

const resource_table *platform_instance_resources(HINSTANCE instance)
{
    return instance ? instance->resources : nullptr;
}

const dialog_template *find_dialog_template(HINSTANCE instance, LPCSTR name)
{
    const resource_table *table = platform_instance_resources(instance);
    return table ? find_named(table->dialogs, table->dialog_count, name) : nullptr;
}

const menu_template *find_menu_template(HINSTANCE instance, LPCSTR name)
{
    const resource_table *table = platform_instance_resources(instance);
    return table ? find_named(table->menus, table->menu_count, name) : nullptr;
}

const accelerator_table_template *find_accelerator_table(HINSTANCE instance, LPCSTR name)
{
    const resource_table *table = platform_instance_resources(instance);
    return table ? find_named(table->accelerator_tables, table->accelerator_table_count, name) : nullptr;
}

const icon_template *find_icon_template(HINSTANCE instance, LPCSTR name)
{
    const resource_table *table = platform_instance_resources(instance);
    return table ? find_named(table->icons, table->icon_count, name) : nullptr;
}
