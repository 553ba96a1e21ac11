// Strategy selection of the block engine for pieces of more than 64 bytes.
// The cache size is asked anew on every call that could use cache-bypassing
// stores (one call per copy of more than 4 MiB costs nothing measurable next
// to the copy); when the query fails the cached strategies run, so the
// answer only ever changes the speed.
#include "block/block.h"

#include "core_services.h"
#include "kernels/block_kernels.h"

namespace olk {
namespace {

// The strategy boundaries are the engine's design values, kept as it was
// first built; block_test covers both sides of each, so moving one changes
// speed only.
//
// Up to this length a copy or move loads the whole piece before storing it
// (eight 32-byte registers hold it).
constexpr size_t kOverlappingCopyMax = 256;
// From here on copies, and moves towards lower addresses, take the large-copy
// strategies (the repeated string move, or the backward copy).
constexpr size_t kLargeCopy = 32768;
// Only longer copies ask the core for the cache size: a copy of at least
// half the largest cache bypasses it with non-temporal stores.
constexpr size_t kNonTemporalCopyAbove = 4194304;
// Only longer fills ask it: a fill larger than the whole largest cache
// bypasses it.
constexpr size_t kNonTemporalFillAbove = 2097152;
// Shorter moves go by pieces, each loaded before it is stored; longer ones
// by 128-byte blocks of two halves loaded before stored.
constexpr size_t kShortMove = 128;
// A move towards lower addresses may run the forward small-copy loop when the
// source lies further ahead than this: the loop loads every 64-byte block
// before it stores it, so it never overwrites source bytes it has yet to read.
constexpr size_t kNearMoveDistance = 256;
constexpr size_t kSmallCopyMove = 16384;
// Destinations this far above the source within a page would make forward
// loads alias recent stores; such large copies run backward instead.
constexpr uint32_t kPageAliasWindow = 160;

bool copyBypassesCache(size_t len) {
    int32_t cacheSize = 0;
    if (olkGetMaxCacheSizeB(&cacheSize) != 0) return false;
    return static_cast<int64_t>(len) >= static_cast<int64_t>(cacheSize >> 1);
}

bool fillBypassesCache(size_t len) {
    int32_t cacheSize = 0;
    if (olkGetMaxCacheSizeB(&cacheSize) != 0 || cacheSize <= 0) return false;
    return len > static_cast<size_t>(cacheSize);
}

uint32_t pageOffsetDistance(const void* src, const void* dst) {
    const uint32_t dstOffset = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(dst) % 4096);
    const uint32_t srcOffset = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(src) % 4096);
    return dstOffset - srcOffset;
}

void largeCopy(const uint8_t* src, uint8_t* dst, size_t len) {
    if (len > kNonTemporalCopyAbove && copyBypassesCache(len))
        kernels::nonTemporalCopy(src, dst, len);
    else if (pageOffsetDistance(src, dst) < kPageAliasWindow)
        kernels::backwardBlockCopy(src, dst, len);
    else
        kernels::stringMoveCopy(src, dst, len);
}

void moveTowardsLowerAddresses(const uint8_t* src, uint8_t* dst, size_t len) {
    const uintptr_t distance = reinterpret_cast<uintptr_t>(src) - reinterpret_cast<uintptr_t>(dst);
    if (len >= kLargeCopy)
        kernels::stringMoveCopy(src, dst, len);
    else if (len < kSmallCopyMove && distance > kNearMoveDistance)
        kernels::smallCopy(src, dst, len);
    else if (len < kShortMove)
        kernels::moveForwardPieces(src, dst, len);
    else
        kernels::moveForwardBlocks(src, dst, len);
}

void moveTowardsHigherAddresses(const uint8_t* src, uint8_t* dst, size_t len) {
    if (len < kShortMove)
        kernels::moveBackwardPieces(src, dst, len);
    else
        kernels::moveBackwardBlocks(src, dst, len);
}

}  // namespace

namespace block_detail {

void copyLong(const uint8_t* src, uint8_t* dst, int32_t len) {
    const size_t count = static_cast<size_t>(len);
    if (count <= kOverlappingCopyMax)
        kernels::copyUpTo256(src, dst, count);
    else if (count < kLargeCopy)
        kernels::smallCopy(src, dst, count);
    else
        largeCopy(src, dst, count);
}

void moveLong(const uint8_t* src, uint8_t* dst, int32_t len) {
    if (static_cast<size_t>(len) <= kOverlappingCopyMax)
        kernels::copyUpTo256(src, dst, static_cast<size_t>(len));
    else if (reinterpret_cast<uintptr_t>(src) >= reinterpret_cast<uintptr_t>(dst))
        moveTowardsLowerAddresses(src, dst, static_cast<size_t>(len));
    else
        moveTowardsHigherAddresses(src, dst, static_cast<size_t>(len));
}

void fillLong(uint8_t value, uint8_t* dst, int32_t len) {
    const size_t count = static_cast<size_t>(len);
    if (count > kNonTemporalFillAbove && fillBypassesCache(count))
        kernels::nonTemporalFill(value, dst, count);
    else
        kernels::smallFill(value, dst, count);
}

}  // namespace block_detail
}  // namespace olk
