/* user_accelerators.cpp: accelerator tables and their translation into commands. */
#include <map>
#include <memory>

#include "platform/user/user_core.h"
#include "platform/user/user_keys.h"

struct accel_table_record {
    const accelerator_table_template *entries;   /* the resource the table was loaded from */
};

namespace {

/* One handle per resource: loading a table twice gives the same handle, as it
 * gives the same resource on Windows. */
std::map<const accelerator_table_template *, std::unique_ptr<accel_table_record>> &tables()
{
    static std::map<const accelerator_table_template *, std::unique_ptr<accel_table_record>> loaded;
    return loaded;
}

HACCEL load_accelerators(HINSTANCE instance, LPCSTR name)
{
    const accelerator_table_template *found = find_accelerator_table(instance, name);
    if (!found)
        return nullptr;
    auto &slot = tables()[found];
    if (!slot)
        slot = std::make_unique<accel_table_record>(accel_table_record{found});
    return slot.get();
}

bool known_table(HACCEL table)
{
    for (const auto &[entries, record] : tables())
        if (record.get() == table)
            return true;
    return false;
}

bool entry_matches(const accelerator_entry &entry, const MSG &msg)
{
    BYTE wanted = entry.flags & (FSHIFT | FCONTROL | FALT);
    if (entry.flags & FVIRTKEY) {
        if (msg.message != WM_KEYDOWN && msg.message != WM_SYSKEYDOWN)
            return false;
        // A virtual-key entry wants exactly its modifiers: Ctrl+P is not Ctrl+Alt+P.
        return msg.wParam == entry.key && user_keys::modifiers() == wanted;
    }
    if (msg.message != WM_CHAR && msg.message != WM_SYSCHAR)
        return false;
    // A character entry matches the character typed; Shift and Ctrl made the
    // character already, so only Alt is compared.
    bool alt_held = (msg.lParam & KF_ALTDOWN_BIT) != 0;
    return msg.wParam == entry.key && alt_held == ((entry.flags & FALT) != 0);
}

int translate_accelerator(HWND window, HACCEL table, MSG *msg)
{
    if (!msg || !user_core::live(window) || !known_table(table))
        return 0;
    const accelerator_table_template &t = *table->entries;
    for (int i = 0; i < t.entry_count; ++i) {
        if (entry_matches(t.entries[i], *msg)) {
            // The high word 1 of lParam tells the window the command came from an accelerator.
            SendMessage(window, WM_COMMAND, t.entries[i].command, static_cast<LPARAM>(MAKELONG(0, 1)));
            return 1;
        }
    }
    return 0;
}

} // namespace

HACCEL LoadAccelerators(HINSTANCE instance, LPCSTR name) { return load_accelerators(instance, name); }
int TranslateAccelerator(HWND window, HACCEL table, MSG *msg) { return translate_accelerator(window, table, msg); }
