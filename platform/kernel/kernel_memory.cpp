/* kernel_memory.cpp: the local and global memory calls.
 *
 * Both heaps are one: a handle is a small record holding the block's size and
 * lock count next to its bytes. Live handles are tracked, so freeing or locking
 * a handle that is not (or no longer) a block fails instead of corrupting memory.
 */
#include "platform/api/win16.h"
#include "platform/kernel/kernel_testing.h"

#include <cstring>
#include <new>
#include <unordered_set>

struct memory_block_record {
    size_t size;          /* bytes asked for */
    int lock_count;       /* Lock calls not yet matched by Unlock */
    unsigned char *bytes; /* the block's storage, at least one byte so it has an address */
};

namespace {

std::unordered_set<memory_block_record *> &live_blocks()
{
    static std::unordered_set<memory_block_record *> blocks;
    return blocks;
}

bool is_block(HGLOBAL block) { return block != nullptr && live_blocks().count(block) != 0; }

HGLOBAL allocate(UINT flags, size_t bytes)
{
    if (kernel_testing_allocation_must_fail())
        return nullptr;
    auto *record = new (std::nothrow) memory_block_record{bytes, 0, nullptr};
    if (record == nullptr)
        return nullptr;
    record->bytes = new (std::nothrow) unsigned char[bytes > 0 ? bytes : 1];
    if (record->bytes == nullptr) {
        delete record;
        return nullptr;
    }
    if (flags & LMEM_ZEROINIT)
        std::memset(record->bytes, 0, bytes > 0 ? bytes : 1);
    live_blocks().insert(record);
    return record;
}

void *lock(HGLOBAL block)
{
    if (!is_block(block))
        return nullptr;
    ++block->lock_count;
    return block->bytes;
}

BOOL unlock(HGLOBAL block)
{
    if (!is_block(block) || block->lock_count == 0)
        return FALSE;
    --block->lock_count;
    return block->lock_count > 0;
}

HGLOBAL release(HGLOBAL block)
{
    if (block == nullptr)
        return nullptr;
    if (!is_block(block))
        return block;
    live_blocks().erase(block);
    delete[] block->bytes;
    delete block;
    return nullptr;
}

DWORD size_of(HGLOBAL block)
{
    if (!is_block(block))
        return 0;
    return static_cast<DWORD>(block->size);
}

} // namespace

HLOCAL LocalAlloc(UINT flags, UINT bytes) { return allocate(flags, bytes); }

void *LocalLock(HLOCAL block) { return lock(block); }

BOOL LocalUnlock(HLOCAL block) { return unlock(block); }

HLOCAL LocalFree(HLOCAL block) { return release(block); }

HGLOBAL GlobalAlloc(UINT flags, DWORD bytes) { return allocate(flags, bytes); }

void *GlobalLock(HGLOBAL block) { return lock(block); }

BOOL GlobalUnlock(HGLOBAL block) { return unlock(block); }

HGLOBAL GlobalFree(HGLOBAL block) { return release(block); }

DWORD GlobalSize(HGLOBAL block) { return size_of(block); }

int kernel_testing_live_blocks(void) { return static_cast<int>(live_blocks().size()); }
