/* user_keys.h: the key-state table of the USER core (platform-internal).
 *
 * The state of each key follows the key messages as they are taken from the
 * queue, not as they are posted, so a program reading the modifiers while it
 * handles a key sees the modifiers that were down with that key.
 */
#ifndef QS_PLATFORM_USER_KEYS_H
#define QS_PLATFORM_USER_KEYS_H

#include "platform/api/win16.h"

namespace user_keys {

/* The modifiers held, as accelerator flags (FSHIFT, FCONTROL, FALT). */
BYTE modifiers();
/* True when the virtual key is held. */
bool is_down(int vk);
/* Updates the table from a key message taken from the queue. */
void note_key_message(const MSG &msg);
/* The character a key types with the modifiers held (US layout); 0 for none. */
int character_for_key(int vk, BYTE modifiers);
/* All keys up. */
void reset();

} // namespace user_keys

#endif
