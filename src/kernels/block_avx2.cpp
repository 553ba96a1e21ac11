/*
 * Copies, moves and fills byte ranges with 32- and 16-byte vector registers, one routine per
 * strategy the block engine can select. The longer routines share a shape: a small piece brings
 * the destination, or its end when running downwards, to a vector or cache-line boundary, aligned
 * blocks carry the bulk, and the bits of the remaining length select the last pieces. Plain copies
 * and fills may write some bytes twice, but the overlap-safe moves must read each source byte
 * before a store reaches it, which fixes their direction and order. Pointers and lengths are not
 * checked here, so callers must keep the ranges.
 */
#include "kernels/block_kernels.h"

#include <immintrin.h>

#include <cstring>

#include "kernels/vector_io.h"

namespace olk::kernels::avx2 {
namespace {

// The stores need a 32-byte aligned dst; srcAligned only selects the load. Zero blocks is a normal
// case: a 256-byte copy that gives up 27 bytes to alignment arrives with 229 and leaves them all
// to the caller's remainder step.
void copy256Blocks(const uint8_t* src, uint8_t* dst, size_t blocks, bool srcAligned) {
    for (; blocks > 0; --blocks, src += 256, dst += 256) {
        for (size_t i = 0; i < 256; i += 32)
            store32Aligned(dst + i, srcAligned ? load32Aligned(src + i) : load32(src + i));
    }
}

void copy64BlocksBy16(const uint8_t* src, uint8_t* dst, size_t blocks) {
    for (; blocks > 0; --blocks, src += 64, dst += 64) {
        __m128i a = load16(src), b = load16(src + 16), c = load16(src + 32), d = load16(src + 48);
        store16Aligned(dst, a);
        store16Aligned(dst + 16, b);
        store16Aligned(dst + 32, c);
        store16Aligned(dst + 48, d);
    }
}

// dst is 32-byte aligned and len a multiple of 64.
void copy64BlocksTopDown(const uint8_t* src, uint8_t* dst, size_t len) {
    // The end offset is unsigned and must land exactly on zero; a length that is not a multiple of
    // 64 would wrap it past zero and run on outside the buffers.
    for (size_t end = len; end > 0; end -= 64) {
        const uint8_t* s = src + end - 64;
        uint8_t* d = dst + end - 64;
        __m128i a = load16(s), b = load16(s + 16), c = load16(s + 32), e = load16(s + 48);
        store16Aligned(d, a);
        store16Aligned(d + 16, b);
        store16Aligned(d + 32, c);
        store16Aligned(d + 48, e);
    }
}

// Loads 64 bytes, then stores them to a 32-byte aligned destination.
inline void moveHalf(const uint8_t* src, uint8_t* dst) {
    __m256i a = load32(src), b = load32(src + 32);
    store32Aligned(dst, a);
    store32Aligned(dst + 32, b);
}

// Fill helpers: the value broadcast to every width the stores use.
struct FillPattern {
    __m256i v32;
    __m128i v16;
    uint64_t v8;
};

inline FillPattern broadcast(uint8_t value) {
    // The multiplication repeats the byte eight times without carries, as 0xAB gives
    // 0xABABABABABABABAB, so any prefix of v8 serves the 4-, 2- and 1-byte stores.
    return {_mm256_set1_epi8(static_cast<char>(value)), _mm_set1_epi8(static_cast<char>(value)),
            0x0101010101010101ull * value};
}

// Each set bit of len stores one piece of that size, so 200 bytes are written as 128 + 64 + 8.
// Bits from 256 up are ignored, hence the limit; zero writes nothing.
void fillBelow256(const FillPattern& p, uint8_t* dst, size_t len) {
    if (len & 128) {
        store32(dst, p.v32);
        store32(dst + 32, p.v32);
        store32(dst + 64, p.v32);
        store32(dst + 96, p.v32);
        dst += 128;
    }
    if (len & 64) {
        store32(dst, p.v32);
        store32(dst + 32, p.v32);
        dst += 64;
    }
    if (len & 32) store32(dst, p.v32), dst += 32;
    if (len & 16) store16(dst, p.v16), dst += 16;
    if (len & 8) std::memcpy(dst, &p.v8, 8), dst += 8;
    if (len & 4) std::memcpy(dst, &p.v8, 4), dst += 4;
    if (len & 2) std::memcpy(dst, &p.v8, 2), dst += 2;
    if (len & 1) *dst = static_cast<uint8_t>(p.v8);
}

}  // namespace

// Two (or four) vectors from each end, overlapping in the middle.
void copyUpTo256(const uint8_t* src, uint8_t* dst, size_t len) {
    if (len <= 128) {
        // For 100 bytes the pairs cover 0..63 and 36..99. All four loads come before the first
        // store, so an overlapping destination cannot spoil the second pair.
        const __m256i a = load32(src), b = load32(src + 32), c = load32(src + len - 64), d = load32(src + len - 32);
        store32(dst, a), store32(dst + 32, b), store32(dst + len - 64, c), store32(dst + len - 32, d);
        return;
    }
    const uint8_t* tail = src + len - 128;
    const __m256i a = load32(src), b = load32(src + 32), c = load32(src + 64), d = load32(src + 96);
    const __m256i e = load32(tail), f = load32(tail + 32), g = load32(tail + 64), h = load32(tail + 96);
    uint8_t* to = dst + len - 128;
    store32(dst, a), store32(dst + 32, b), store32(dst + 64, c), store32(dst + 96, d);
    store32(to, e), store32(to + 32, f), store32(to + 64, g), store32(to + 96, h);
}

void smallCopy(const uint8_t* src, uint8_t* dst, size_t len) {
    if (len < 256) {
        copyForwardByBits<128>(src, dst, len);
        return;
    }
    if (size_t misalign = addr(dst) & 31) {
        copyPiece<32>(src, dst);
        // A full 32 bytes were copied but only the distance to the boundary is skipped: with
        // misalign 5 the pointers advance 27, and the next block writes the last 5 bytes again.
        const size_t advance = 32 - misalign;
        src += advance, dst += advance, len -= advance;
    }
    // This branch writes the end first, so it does not suit an overlapping move to lower
    // addresses; the engine sends such moves here only below 16384 bytes.
    if (len >= 16384) {
        if (len % 64) {
            // The last 64 bytes go first and overlap the blocks below: 20010 bytes copy
            // 19946..20009 here, then 19968 top down.
            copyPiece<64>(src + len - 64, dst + len - 64);
            len &= ~size_t(63);
        }
        copy64BlocksTopDown(src, dst, len);
        return;
    }
    if ((addr(src) & 15) == 0) {
        copy256Blocks(src, dst, len / 256, (addr(src) & 31) == 0);
        const size_t done = len & ~size_t(255);
        copyForwardByBits<128>(src + done, dst + done, len & 255);
    } else {
        copy64BlocksBy16(src, dst, len / 64);
        const size_t done = len & ~size_t(63);
        copyForwardByBits<32>(src + done, dst + done, len & 63);
    }
}

void nonTemporalCopy(const uint8_t* src, uint8_t* dst, size_t len) {
    if (size_t misalign = addr(dst) & 63) {
        // The head is below 64 bytes, so smallCopy finishes it by pieces. Streaming stores fault
        // on a destination that is not 32-byte aligned; 64 also makes each pair fill a whole cache
        // line.
        const size_t head = 64 - misalign;
        smallCopy(src, dst, head);
        src += head, dst += head, len -= head;
    }
    const size_t bulk = len & ~size_t(63);
    for (size_t i = 0; i < bulk; i += 64) {
        __m256i a = load32(src + i), b = load32(src + i + 32);
        _mm256_stream_si256(reinterpret_cast<__m256i*>(dst + i), a);
        _mm256_stream_si256(reinterpret_cast<__m256i*>(dst + i + 32), b);
    }
    smallCopy(src + bulk, dst + bulk, len - bulk);
    // Streaming stores are weakly ordered; the fence makes them visible before any store that
    // follows the copy.
    _mm_sfence();
}

void backwardBlockCopy(const uint8_t* src, uint8_t* dst, size_t len) {
    if (size_t tail = addr(dst + len) & 63) {
        len -= tail;
        smallCopy(src + len, dst + len, tail);
    }
    const size_t head = len & 63;
    // After the tail step dst + len is 64-byte aligned, so every block below it is too. The end
    // offset and head agree modulo 64, so the loop stops exactly at head, leaving bytes 0 to head
    // - 1.
    for (size_t end = len; end > head; end -= 64) moveHalf(src + end - 64, dst + end - 64);
    smallCopy(src, dst, head);
}

void moveForwardPieces(const uint8_t* src, uint8_t* dst, size_t len) { copyForwardByBits<64>(src, dst, len); }

void moveForwardBlocks(const uint8_t* src, uint8_t* dst, size_t len) {
    if (size_t misalign = addr(dst) & 31) {
        // The head is copied at its exact length, not as a full vector that is partly redone. With
        // src 2 bytes above dst and misalign 5, a 32-byte store would overwrite source bytes
        // 27..29, which the next block still has to read.
        const size_t head = 32 - misalign;
        copyForwardByBits<16>(src, dst, head);
        src += head, dst += head, len -= head;
    }
    size_t halves = len / 64;
    for (; halves >= 2; halves -= 2, src += 128, dst += 128) {
        moveHalf(src, dst);
        moveHalf(src + 64, dst + 64);
    }
    if (halves) {
        moveHalf(src, dst);
        src += 64, dst += 64;
    }
    // The block steps advance the pointers but leave len alone, so its low six bits are still the
    // remainder.
    copyForwardByBits<32>(src, dst, len & 63);
}

void moveBackwardPieces(const uint8_t* src, uint8_t* dst, size_t len) { copyBackwardByBits<64>(src, dst, len); }

// Mirror of the forward version: len shrinks as the end moves down, so src + len is always the end
// of what is left to move. For 200 bytes with an aligned end, one pass leaves 72, the single half
// leaves 8, and those go last.
void moveBackwardBlocks(const uint8_t* src, uint8_t* dst, size_t len) {
    if (size_t tail = addr(dst + len) & 31) {
        len -= tail;
        copyBackwardByBits<16>(src + len, dst + len, tail);
    }
    size_t halves = len / 64;
    for (; halves >= 2; halves -= 2) {
        len -= 128;
        // The upper half goes first because dst lies above src: storing the lower half first could
        // overwrite source bytes of the upper one.
        moveHalf(src + len + 64, dst + len + 64);
        moveHalf(src + len, dst + len);
    }
    if (halves) {
        len -= 64;
        moveHalf(src + len, dst + len);
    }
    copyBackwardByBits<32>(src, dst, len);
}

void smallFill(uint8_t value, uint8_t* dst, size_t len) {
    const FillPattern p = broadcast(value);
    if (len < 256) {
        fillBelow256(p, dst, len);
        return;
    }
    if (size_t misalign = addr(dst) & 31) {
        // Needs at least 32 bytes, which the branch above ensures; bytes past the boundary are
        // simply filled again with the same value.
        store32(dst, p.v32);
        const size_t advance = 32 - misalign;
        dst += advance, len -= advance;
    }
    if (len < 32768) {
        for (; len >= 256; len -= 256, dst += 256)
            for (size_t i = 0; i < 256; i += 32) store32Aligned(dst + i, p.v32);
        fillBelow256(p, dst, len);
        return;
    }
    if (len % 64) {
        // These two stores cover the last 64 bytes, so rounding len down leaves no gap before the
        // top-down loop.
        store32(dst + len - 64, p.v32);
        store32(dst + len - 32, p.v32);
        len &= ~size_t(63);
    }
    for (size_t end = len; end > 0; end -= 64) {
        uint8_t* d = dst + end - 64;
        store16Aligned(d, p.v16);
        store16Aligned(d + 16, p.v16);
        store16Aligned(d + 32, p.v16);
        store16Aligned(d + 48, p.v16);
    }
}

void nonTemporalFill(uint8_t value, uint8_t* dst, size_t len) {
    const FillPattern p = broadcast(value);
    if (size_t misalign = addr(dst) & 63) {
        // Writes 64 bytes whatever the misalignment, so dst must have room for that many.
        store32(dst, p.v32);
        store32(dst + 32, p.v32);
        const size_t advance = 64 - misalign;
        dst += advance, len -= advance;
    }
    auto stream32 = [&p](uint8_t* d) { _mm256_stream_si256(reinterpret_cast<__m256i*>(d), p.v32); };
    for (; len >= 128; len -= 128, dst += 128) {
        stream32(dst);
        stream32(dst + 32);
        stream32(dst + 64);
        stream32(dst + 96);
    }
    // Subtracting 128 leaves the lower bits of len unchanged, so they still describe the rest.
    // Going from large pieces to small keeps dst aligned for each streaming store.
    if (len & 64) {
        stream32(dst);
        stream32(dst + 32);
        dst += 64;
    }
    if (len & 32) stream32(dst), dst += 32;
    if (len & 16) _mm_stream_si128(reinterpret_cast<__m128i*>(dst), p.v16), dst += 16;
    if (len & 8) std::memcpy(dst, &p.v8, 8), dst += 8;
    if (len & 4) std::memcpy(dst, &p.v8, 4), dst += 4;
    if (len & 2) std::memcpy(dst, &p.v8, 2), dst += 2;
    if (len & 1) *dst = static_cast<uint8_t>(p.v8);
    _mm_sfence();
}

}  // namespace olk::kernels::avx2
