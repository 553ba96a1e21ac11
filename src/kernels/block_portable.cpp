// The block engine's loops with 16-byte vectors, and the repeated string
// move that both implementations share.
#include <emmintrin.h>

#include <cstring>

#include "kernels/block_kernels.h"
#include "kernels/vector_io.h"

namespace olk::kernels {
namespace {

// Repeated string move of count elements of Width bytes, forward.  The asm
// steps over the red zone before pushing the flags, clears the direction
// flag for the move and restores the caller's flags afterwards.
template <size_t Width>
inline void repeatedStringMove(const uint8_t*& src, uint8_t*& dst, size_t count) {
    // The operands are read and written through the references, so on return src and dst point
    // just past the moved elements, where the caller copies its remainder.
    if constexpr (Width == 8)
        asm volatile("sub $128, %%rsp\n\tpushfq\n\tcld\n\trep movsq\n\tpopfq\n\tadd $128, %%rsp"
                     : "+S"(src), "+D"(dst), "+c"(count)::"memory", "cc");
    else if constexpr (Width == 4)
        asm volatile("sub $128, %%rsp\n\tpushfq\n\tcld\n\trep movsl\n\tpopfq\n\tadd $128, %%rsp"
                     : "+S"(src), "+D"(dst), "+c"(count)::"memory", "cc");
    else if constexpr (Width == 2)
        asm volatile("sub $128, %%rsp\n\tpushfq\n\tcld\n\trep movsw\n\tpopfq\n\tadd $128, %%rsp"
                     : "+S"(src), "+D"(dst), "+c"(count)::"memory", "cc");
    else
        asm volatile("sub $128, %%rsp\n\tpushfq\n\tcld\n\trep movsb\n\tpopfq\n\tadd $128, %%rsp"
                     : "+S"(src), "+D"(dst), "+c"(count)::"memory", "cc");
}

// Aligns dst to Width, moves whole elements, then copies the rest. The head steps take up to Width
// - 1 bytes without checking len, so len must cover them. With Width 8, dst at 5 modulo 8 and len
// 30, it copies 1 and 2 bytes, moves 3 elements of 8 and leaves 3 bytes.
template <size_t Width>
void stringMoveOfWidth(const uint8_t* src, uint8_t* dst, size_t len) {
    // The lowest address bit goes first, since each head copy can carry into the next bit that is
    // tested: 5 becomes 6, then 8.
    if (Width >= 2 && (addr(dst) & 1)) {
        copyPiece<1>(src++, dst++);
        --len;
    }
    if (Width >= 4 && (addr(dst) & 2)) {
        copyPiece<2>(src, dst);
        src += 2, dst += 2, len -= 2;
    }
    if (Width >= 8 && (addr(dst) & 4)) {
        copyPiece<4>(src, dst);
        src += 4, dst += 4, len -= 4;
    }
    repeatedStringMove<Width>(src, dst, len / Width);
    // At most 7 bytes remain, so pieces of 4, 2 and 1 are enough.
    copyForwardByBits<4>(src, dst, len % Width);
}

}  // namespace

void stringMoveCopy(const uint8_t* src, uint8_t* dst, size_t len) {
    // Low bits that agree cancel out, so aligning dst then aligns src too. Addresses ending in 0x3
    // and 0xB differ by bit 3 alone and get 8-byte elements; 0x1 and 0x3 differ in bit 1 and get
    // 2-byte ones.
    const uintptr_t differing = addr(src) ^ addr(dst);
    // Width 1 has no head steps, which could otherwise take more than these few bytes; a len of 0
    // moves nothing.
    if (len < 8)
        stringMoveOfWidth<1>(src, dst, len);
    else if ((differing & 7) == 0)
        stringMoveOfWidth<8>(src, dst, len);
    else if ((differing & 3) == 0)
        stringMoveOfWidth<4>(src, dst, len);
    else if ((differing & 1) == 0)
        stringMoveOfWidth<2>(src, dst, len);
    else
        stringMoveOfWidth<1>(src, dst, len);
}


namespace portable {
namespace {

// Each 64-byte piece is loaded whole before it is stored, so the forward
// loop is safe for src >= dst and the backward one for src < dst.
void copyForward64(const uint8_t* src, uint8_t* dst, size_t len) {
    size_t pos = 0;
    for (; len - pos >= 64; pos += 64) copyPiece<64>(src + pos, dst + pos);
    copyForwardByBits<32>(src + pos, dst + pos, len - pos);
}

void copyBackward64(const uint8_t* src, uint8_t* dst, size_t len) {
    // Only len shrinks, so what remains is the front of the range: 150 bytes go as 86..149,
    // 22..85, then 0..21.
    for (; len >= 64; len -= 64) copyPiece<64>(src + len - 64, dst + len - 64);
    copyBackwardByBits<32>(src, dst, len);
}

struct FillPattern {
    __m128i v16;
    uint64_t v8;
};

// Uses only the low four bits of len, so callers first bring it below 16: 13 is written as 8, 4
// and 1.
void fillTail(const FillPattern& p, uint8_t* dst, size_t len) {
    if (len & 8) std::memcpy(dst, &p.v8, 8), dst += 8;
    if (len & 4) std::memcpy(dst, &p.v8, 4), dst += 4;
    if (len & 2) std::memcpy(dst, &p.v8, 2), dst += 2;
    if (len & 1) *dst = static_cast<uint8_t>(p.v8);
}

// The multiplication puts value into each of the eight bytes without carries: 0xAB gives
// 0xABABABABABABABAB.
FillPattern broadcast(uint8_t value) { return {_mm_set1_epi8(static_cast<char>(value)), 0x0101010101010101ull * value}; }

}  // namespace

// Eight 16-byte pieces from each end at most, all loaded before any store.
void copyUpTo256(const uint8_t* src, uint8_t* dst, size_t len) {
    // For 100 bytes this is 4: the head covers 0..63 and the tail 36..99, and the overlap is
    // stored twice with equal values. A len above 256 would overrun the arrays.
    const size_t pieces = (len + 31) / 32;  // per end, 3..8
    __m128i head[8], tail[8];
    for (size_t i = 0; i < pieces; ++i) head[i] = load16(src + 16 * i), tail[i] = load16(src + len - 16 * (i + 1));
    for (size_t i = 0; i < pieces; ++i) store16(dst + 16 * i, head[i]), store16(dst + len - 16 * (i + 1), tail[i]);
}

void smallCopy(const uint8_t* src, uint8_t* dst, size_t len) { copyForward64(src, dst, len); }

void nonTemporalCopy(const uint8_t* src, uint8_t* dst, size_t len) {
    // Streaming stores fault on a dst that is not 16-byte aligned; starting at a 64-byte boundary
    // also lets each round fill one whole cache line. The head is up to 63 bytes, and len must be
    // at least that.
    if (size_t misalign = addr(dst) & 63) {
        const size_t head = 64 - misalign;
        copyForward64(src, dst, head);
        src += head, dst += head, len -= head;
    }
    const size_t bulk = len & ~size_t(63);
    for (size_t i = 0; i < bulk; i += 64) {
        const __m128i a = load16(src + i), b = load16(src + i + 16), c = load16(src + i + 32), d = load16(src + i + 48);
        _mm_stream_si128(reinterpret_cast<__m128i*>(dst + i), a);
        _mm_stream_si128(reinterpret_cast<__m128i*>(dst + i + 16), b);
        _mm_stream_si128(reinterpret_cast<__m128i*>(dst + i + 32), c);
        _mm_stream_si128(reinterpret_cast<__m128i*>(dst + i + 48), d);
    }
    copyForward64(src + bulk, dst + bulk, len - bulk);
    // Streaming stores are weakly ordered; the fence makes them visible before any store that
    // follows the call.
    _mm_sfence();
}

void backwardBlockCopy(const uint8_t* src, uint8_t* dst, size_t len) { copyBackward64(src, dst, len); }

void moveForwardPieces(const uint8_t* src, uint8_t* dst, size_t len) { copyForwardByBits<64>(src, dst, len); }

void moveForwardBlocks(const uint8_t* src, uint8_t* dst, size_t len) { copyForward64(src, dst, len); }

void moveBackwardPieces(const uint8_t* src, uint8_t* dst, size_t len) { copyBackwardByBits<64>(src, dst, len); }

void moveBackwardBlocks(const uint8_t* src, uint8_t* dst, size_t len) { copyBackward64(src, dst, len); }

void smallFill(uint8_t value, uint8_t* dst, size_t len) {
    const FillPattern p = broadcast(value);
    size_t pos = 0;
    for (; len - pos >= 16; pos += 16) store16(dst + pos, p.v16);
    fillTail(p, dst + pos, len - pos);
}

void nonTemporalFill(uint8_t value, uint8_t* dst, size_t len) {
    const FillPattern p = broadcast(value);
    // One unaligned store covers the gap to the boundary, so len must be at least 16. With
    // misalign 5, dst advances by 11 and the 5 bytes beyond are filled again with the same value.
    if (size_t misalign = addr(dst) & 15) {
        store16(dst, p.v16);
        const size_t advance = 16 - misalign;
        dst += advance, len -= advance;
    }
    for (; len >= 16; len -= 16, dst += 16) _mm_stream_si128(reinterpret_cast<__m128i*>(dst), p.v16);
    fillTail(p, dst, len);
    _mm_sfence();
}

}  // namespace portable
}  // namespace olk::kernels
