/* Tests of the local and global memory calls: zero-filled blocks, lock counts,
 * freeing, handles that are not blocks, and the hook that makes allocations fail. */
#include "platform/api/win16.h"
#include "platform/kernel/kernel_testing.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Takes memory blocks through allocation, locking, size queries and freeing, and checks what each
// step returns. The table rows choose the global or local calls for the zero-fill test, while the
// other tests follow single handles, including null and freed ones. The last test sets a failure
// count that both kinds of allocation share, so it has to leave that count at zero for whatever
// runs next.
struct alloc_row {
    bool global;   /* GlobalAlloc rather than LocalAlloc */
    UINT flags;    /* allocation flags */
    DWORD bytes;   /* size asked for */
};

void PrintTo(const alloc_row &row, std::ostream *os)
{
    *os << (row.global ? "GlobalAlloc" : "LocalAlloc") << " flags " << row.flags << " bytes " << row.bytes;
}

class ZeroFill : public ::testing::TestWithParam<alloc_row> {};

// Flags are passed apart from the row so that the same size can first be allocated without zero
// filling.
HGLOBAL allocate(const alloc_row &row, UINT flags)
{
    return row.global ? GlobalAlloc(flags, row.bytes) : LocalAlloc(flags, static_cast<UINT>(row.bytes));
}

TEST_P(ZeroFill, ZeroInitBlockIsAllZeros)
{
    const alloc_row &row = GetParam();
    /* Leave junk where the next block is likely to come from. */
    HGLOBAL dirty = allocate(row, 0);
    ASSERT_NE(dirty, nullptr);
    // The Global calls are used here even on blocks from LocalAlloc, so the two families must
    // accept each other's handles.
    std::memset(GlobalLock(dirty), 0xAA, row.bytes);
    GlobalUnlock(dirty);
    // Freeing returns null on success and the handle itself on failure.
    ASSERT_EQ(GlobalFree(dirty), nullptr);

    HGLOBAL block = allocate(row, row.flags);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(GlobalSize(block), row.bytes);
    const unsigned char *bytes = static_cast<const unsigned char *>(row.global ? GlobalLock(block) : LocalLock(block));
    ASSERT_NE(bytes, nullptr);
    for (DWORD i = 0; i < row.bytes; ++i)
        ASSERT_EQ(bytes[i], 0u) << "byte " << i;
    EXPECT_EQ(row.global ? GlobalFree(block) : LocalFree(block), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Flags, ZeroFill, ::testing::Values(
    /* global, flags, bytes */
    alloc_row{false, LMEM_ZEROINIT, 10},
    alloc_row{false, LPTR, 120},
    alloc_row{false, LMEM_MOVEABLE | LMEM_ZEROINIT, 1},
    alloc_row{true, GHND, 2048},
    alloc_row{true, GPTR, 65536}));

TEST(MemoryLocks, LockCountsAndStableAddress)
{
    HLOCAL block = LocalAlloc(LMEM_MOVEABLE, 16);
    ASSERT_NE(block, nullptr);
    void *first = LocalLock(block);
    void *second = LocalLock(block);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first, second);
    // Unlocking tells whether the block is still locked: two locks give true, then false. The
    // extra unlock also gives false and must not upset the next lock.
    EXPECT_TRUE(LocalUnlock(block));
    EXPECT_FALSE(LocalUnlock(block));
    EXPECT_FALSE(LocalUnlock(block));
    EXPECT_EQ(LocalLock(block), first);
    EXPECT_EQ(LocalFree(block), nullptr);
}

TEST(MemoryHandles, NullAndFreedHandlesAreRefused)
{
    EXPECT_EQ(LocalLock(nullptr), nullptr);
    EXPECT_EQ(GlobalSize(nullptr), 0u);
    EXPECT_EQ(LocalFree(nullptr), nullptr);
    EXPECT_FALSE(GlobalUnlock(nullptr));

    HGLOBAL block = GlobalAlloc(GMEM_FIXED, 8);
    ASSERT_NE(block, nullptr);
    ASSERT_EQ(GlobalFree(block), nullptr);
    // Nothing is allocated between the two frees, so the old handle cannot have been given to a
    // new block.
    EXPECT_EQ(GlobalFree(block), block) << "a second free must fail";
    EXPECT_EQ(GlobalLock(block), nullptr);
    EXPECT_EQ(GlobalSize(block), 0u);
}

TEST(MemoryBlocks, ZeroByteBlockHasAnAddress)
{
    HGLOBAL block = GlobalAlloc(GMEM_FIXED, 0);
    ASSERT_NE(block, nullptr);
    // An empty block still locks to a real address, which sets it apart from the null of a failed
    // lock.
    EXPECT_NE(GlobalLock(block), nullptr);
    EXPECT_EQ(GlobalSize(block), 0u);
    GlobalFree(block);
}

TEST(MemoryFailureHook, NextAllocationsFailThenServiceReturns)
{
    // Counts are compared with this starting value, so blocks that were already live do not
    // matter.
    const int live_before = kernel_testing_live_blocks();
    kernel_testing_fail_allocations(2);
    EXPECT_EQ(LocalAlloc(LPTR, 10), nullptr);
    EXPECT_EQ(GlobalAlloc(GHND, 10), nullptr);
    EXPECT_EQ(kernel_testing_live_blocks(), live_before);
    HLOCAL block = LocalAlloc(LPTR, 10);
    EXPECT_NE(block, nullptr);
    EXPECT_EQ(kernel_testing_live_blocks(), live_before + 1);
    LocalFree(block);
    EXPECT_EQ(kernel_testing_live_blocks(), live_before);

    kernel_testing_fail_allocations(5);
    // A new count replaces the old one: after 5 and then 0, the next allocation succeeds.
    kernel_testing_fail_allocations(0);
    block = LocalAlloc(LPTR, 10);
    EXPECT_NE(block, nullptr);
    LocalFree(block);
}

} // namespace
