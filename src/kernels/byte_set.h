// Search for the first or last byte that belongs to a set of byte values,
// exact for every set, from a prepared table of plain bytes (it may be kept
// in caller memory, copied and reused; it holds no pointers).
//
// The table splits a byte v into its low nibble v & 15, its bits 4..6 and
// its top bit: row[(v >> 7) * 16 + (v & 15)] holds bit (v >> 4) & 7 when v
// is in the set, so one 16-entry shuffle per half of the byte values tells
// a whole vector's membership.  A set of 1 to kFewMembersMax values is also
// kept as a list, which plain compares test faster.
#pragma once

#include <cstdint>

#include "kernels/dispatch.h"

namespace olk::kernels {

// Sets of up to this many values are searched by plain compares, one per
// value, instead of the table's shuffles (the design value of the kernel,
// kept since; bench_set_trim times both sides).
inline constexpr int kFewMembersMax = 3;
// findFirstOfBytes / findLastOfBytes take lists of up to this many bytes
// for sources of up to kListSourceMax bytes: such short searches compare
// the listed bytes directly instead of preparing a table (the design values
// of the short path; byte_set_test covers both sides).
inline constexpr int32_t kListMax = 8;
inline constexpr int32_t kListSourceMax = 64;

struct alignas(16) ByteSetTable {
    uint8_t rows[32];
    uint8_t few[kFewMembersMax];  // the members when fewCount > 0, the first one repeated after them
    uint8_t fewCount;             // 1..kFewMembersMax, or 0 when the rows alone describe the set
    uint8_t reserved[12];
};
static_assert(sizeof(ByteSetTable) <= 64 && alignof(ByteSetTable) <= 32);

// Bit b of the 256-bit bitmap (bitmap[b >> 6] bit b & 63) set when the byte
// value b is in the set.
void prepareByteSetTable(const uint64_t bitmap[4], ByteSetTable* table);

// The same from a list of setLen (0 or more) bytes; duplicates allowed.  The
// table's member list stays empty (fewCount 0).
void prepareByteSetTableFromBytes(const uint8_t* set, int32_t setLen, ByteSetTable* table);

// Turns the table into that of every byte value not in the set.
void complementByteSetTable(ByteSetTable* table);

// Whether the byte value is in the table's set (the scalar definition).
inline bool inByteSet(const ByteSetTable& table, uint8_t value) {
    return (table.rows[(value >> 7) * 16 + (value & 15)] >> ((value >> 4) & 7) & 1) != 0;
}

#define OLK_BYTE_SET_KERNELS(X)                                                                              \
    /* Index of the first / last byte of src[0..len) in the set, or -1; reads only [src, src + len). */     \
    X(int32_t, findFirstInByteSet, (const uint8_t* src, int32_t len, const ByteSetTable& table), (src, len, table)) \
    X(int32_t, findLastInByteSet, (const uint8_t* src, int32_t len, const ByteSetTable& table), (src, len, table)) \
    /* The same for a list of bytes without a table (duplicates allowed): 1 to kFewMembersMax bytes, or */  \
    /* up to kListMax when len <= kListSourceMax. */                                                            \
    X(int32_t, findFirstOfBytes, (const uint8_t* src, int32_t len, const uint8_t* set, int32_t setLen),         \
      (src, len, set, setLen))                                                                                 \
    X(int32_t, findLastOfBytes, (const uint8_t* src, int32_t len, const uint8_t* set, int32_t setLen),          \
      (src, len, set, setLen))

OLK_KERNEL_FAMILY(OLK_BYTE_SET_KERNELS)

}  // namespace olk::kernels
