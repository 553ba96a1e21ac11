// Preparing byte-set tables, and the set search with one table look-up per
// byte.
#include <cstring>

#include "kernels/byte_set.h"

namespace olk::kernels {

void prepareByteSetTable(const uint64_t bitmap[4], ByteSetTable* table) {
    std::memset(table, 0, sizeof *table);
    int members = 0;
    for (int word = 0; word < 4; ++word) {
        for (uint64_t bits = bitmap[word]; bits != 0; bits &= bits - 1) {
            const unsigned value = static_cast<unsigned>(word * 64 + __builtin_ctzll(bits));
            table->rows[(value >> 7) * 16 + (value & 15)] |= static_cast<uint8_t>(1u << ((value >> 4) & 7));
            if (members < kFewMembersMax) table->few[members] = static_cast<uint8_t>(value);
            ++members;
        }
    }
    if (members > kFewMembersMax) return;
    table->fewCount = static_cast<uint8_t>(members);
    for (int i = members; i > 0 && i < kFewMembersMax; ++i) table->few[i] = table->few[0];
}

// Straight into the rows: consecutive set bytes mostly land in different
// rows, so the updates do not wait on each other (a bitmap first would put
// neighbouring byte values into one word and chain every update).  The
// member list is left empty: callers with a few bytes compare them directly.
void prepareByteSetTableFromBytes(const uint8_t* set, int32_t setLen, ByteSetTable* table) {
    std::memset(table, 0, sizeof *table);
    for (int32_t i = 0; i < setLen; ++i) {
        const unsigned value = set[i];
        table->rows[(value >> 7) * 16 + (value & 15)] |= static_cast<uint8_t>(1u << ((value >> 4) & 7));
    }
}

void complementByteSetTable(ByteSetTable* table) {
    for (uint8_t& row : table->rows) row = static_cast<uint8_t>(~row);
    table->fewCount = 0;
}

namespace portable {

int32_t findFirstOfBytes(const uint8_t* src, int32_t len, const uint8_t* set, int32_t setLen) {
    for (int32_t i = 0; i < len; ++i)
        for (int32_t k = 0; k < setLen; ++k)
            if (src[i] == set[k]) return i;
    return -1;
}

int32_t findLastOfBytes(const uint8_t* src, int32_t len, const uint8_t* set, int32_t setLen) {
    for (int32_t i = len - 1; i >= 0; --i)
        for (int32_t k = 0; k < setLen; ++k)
            if (src[i] == set[k]) return i;
    return -1;
}

int32_t findFirstInByteSet(const uint8_t* src, int32_t len, const ByteSetTable& table) {
    for (int32_t i = 0; i < len; ++i)
        if (inByteSet(table, src[i])) return i;
    return -1;
}

int32_t findLastInByteSet(const uint8_t* src, int32_t len, const ByteSetTable& table) {
    for (int32_t i = len - 1; i >= 0; --i)
        if (inByteSet(table, src[i])) return i;
    return -1;
}

}  // namespace portable
}  // namespace olk::kernels
