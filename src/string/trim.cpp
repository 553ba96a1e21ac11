// Trimming: removing one byte, or the bytes of a set, from the ends of a string.
#include <cstdint>
#include <cstring>

#include "block/block.h"
#include "core_services.h"
#include "exports.h"
#include "kernels/byte_set.h"
#include "kernels/forward_copy.h"
#include "kernels/trim_general.h"
#include "kernels/trim_sse42.h"

namespace olk {
namespace {

// Below this many bytes a single-byte scan is byte by byte only.
constexpr int32_t kWordScanMin = 16;

bool wordAligned(const uint8_t* p) { return (reinterpret_cast<uintptr_t>(p) & 3) == 0; }

uint32_t wordAt(const uint8_t* p) {
    uint32_t word;
    std::memcpy(&word, p, sizeof word);
    return word;
}

// Index of the first byte of p[0..n) other than trimmed, n if none; runs of
// trimmed are skipped an aligned 32-bit word at a time.
int32_t firstOther(const uint8_t* p, int32_t n, uint8_t trimmed) {
    int32_t i = 0;
    if (n >= kWordScanMin) {
        for (; !wordAligned(p + i); ++i)
            if (p[i] != trimmed) return i;
        const uint32_t trimmedWord = trimmed * 0x01010101u;
        while (n - i >= 4 && wordAt(p + i) == trimmedWord) i += 4;
    }
    for (; i < n; ++i)
        if (p[i] != trimmed) return i;
    return n;
}

// One past the last byte of p[from..n) other than trimmed, from if none.
int32_t endOfOthers(const uint8_t* p, int32_t from, int32_t n, uint8_t trimmed) {
    int32_t end = n;
    if (n - from >= kWordScanMin) {
        for (; !wordAligned(p + end); --end)
            if (p[end - 1] != trimmed) return end;
        const uint32_t trimmedWord = trimmed * 0x01010101u;
        while (end - from >= 4 && wordAt(p + end - 4) == trimmedWord) end -= 4;
    }
    for (; end > from; --end)
        if (p[end - 1] != trimmed) return end;
    return from;
}

struct KeptRange {
    int32_t start;
    int32_t end;
    int32_t length() const { return end - start; }
};

KeptRange keptWithoutByte(const uint8_t* p, int32_t n, uint8_t trimmed) {
    const int32_t start = firstOther(p, n, trimmed);
    if (start == n) return {n, n};
    return {start, endOfOthers(p, start, n, trimmed)};
}

enum class TrimEnds { Start, End, Both };

KeptRange keptPacked(const uint8_t* src, int32_t n, const uint8_t* set, int32_t setLen, TrimEnds ends) {
    const int32_t start = ends == TrimEnds::End ? 0 : kernels::keptStartPacked(src, n, set, setLen);
    if (start == n || ends == TrimEnds::Start) return {start, n};
    return {start, start + kernels::keptEndPacked(src + start, n - start, set, setLen)};
}

KeptRange keptGeneral(const uint8_t* src, int32_t n, const uint8_t* set, int32_t setLen, TrimEnds ends) {
    const int32_t wideFrom =
        ends == TrimEnds::Start ? kernels::kStartTrimWideChunksFrom : kernels::kBothEndsTrimWideChunksFrom;
    const int32_t start = ends == TrimEnds::End ? 0 : kernels::keptStartGeneral(src, n, set, setLen, wideFrom);
    if (start == n || ends == TrimEnds::Start) return {start, n};
    return {start, start + kernels::keptEndGeneral(src + start, n - start, set, setLen, wideFrom)};
}

// With AVX2: the first and last bytes outside the set, found with the
// shuffle-table kernel over the set's complement.
KeptRange keptByTable(const uint8_t* src, int32_t n, const uint8_t* set, int32_t setLen, TrimEnds ends) {
    kernels::ByteSetTable kept;
    kernels::prepareByteSetTableFromBytes(set, setLen, &kept);
    kernels::complementByteSetTable(&kept);
    int32_t start = 0;
    if (ends != TrimEnds::End) {
        start = kernels::avx2::findFirstInByteSet(src, n, kept);
        if (start < 0) return {n, n};
    }
    if (ends == TrimEnds::Start) return {start, n};
    return {start, start + kernels::avx2::findLastInByteSet(src + start, n - start, kept) + 1};
}

// Both copies run front to back, so dst may be the source buffer itself.
void copyKept(const uint8_t* kept, uint8_t* dst, int32_t n, bool packed) {
    if (n == 0 || kept == dst) return;
    if (packed)
        kernels::copyFrontToBack(kept, dst, n);
    else
        kernels::copyKeptGeneral(kept, dst, n);
}

OlkResult trimSet(const uint8_t* src, int32_t srcLen, const uint8_t* set, int32_t setLen, uint8_t* dst,
                  int32_t* dstLen, TrimEnds ends) {
    if (src == nullptr || dst == nullptr || set == nullptr || dstLen == nullptr) return olkResultNullPtr;
    if (srcLen < 0 || setLen < 0) return olkResultNegativeLength;
    KeptRange kept{0, srcLen};
    if (kernels::activeIsa() == kernels::Isa::Avx2) {
        if (setLen > 0 && srcLen > 0) kept = keptByTable(src, srcLen, set, setLen, ends);
        copyKept(src + kept.start, dst, kept.length(), true);
    } else {
        // Without AVX2 the core library's answer chooses the kernel family.
        const bool packed = hasPackedStringCompare();
        if (setLen > 0 && srcLen > 0)
            kept = packed ? keptPacked(src, srcLen, set, setLen, ends) : keptGeneral(src, srcLen, set, setLen, ends);
        copyKept(src + kept.start, dst, kept.length(), packed);
    }
    *dstLen = kept.length();
    return olkResultOk;
}

}  // namespace

OlkResult olksTrimC_8u_I(uint8_t* srcDst, int32_t* srcDstLen, uint8_t odd) {
    if (srcDst == nullptr || srcDstLen == nullptr) return olkResultNullPtr;
    if (*srcDstLen < 0) return olkResultNegativeLength;
    const KeptRange kept = keptWithoutByte(srcDst, *srcDstLen, odd);
    *srcDstLen = kept.length();
    if (kept.start > 0) kernels::copyFrontToBack(srcDst + kept.start, srcDst, kept.length());
    return olkResultOk;
}

OlkResult olksTrimC_8u(const uint8_t* src, int32_t srcLen, uint8_t odd, uint8_t* dst, int32_t* dstLen) {
    if (src == nullptr || dst == nullptr || dstLen == nullptr) return olkResultNullPtr;
    if (srcLen < 0) return olkResultNegativeLength;
    if (dst == src) {
        *dstLen = srcLen;
        return olksTrimC_8u_I(dst, dstLen, odd);
    }
    const KeptRange kept = keptWithoutByte(src, srcLen, odd);
    // The source and a distinct destination must not overlap.
    if (kept.length() > 0) ownBlockCopy(src + kept.start, dst, kept.length());
    *dstLen = kept.length();
    return olkResultOk;
}

OlkResult olksTrimCAny_8u(const uint8_t* src, int32_t srcLen, const uint8_t* trim, int32_t trimLen, uint8_t* dst,
                          int32_t* dstLen) {
    return trimSet(src, srcLen, trim, trimLen, dst, dstLen, TrimEnds::Both);
}

OlkResult olksTrimStartCAny_8u(const uint8_t* src, int32_t srcLen, const uint8_t* trim, int32_t trimLen,
                               uint8_t* dst, int32_t* dstLen) {
    return trimSet(src, srcLen, trim, trimLen, dst, dstLen, TrimEnds::Start);
}

OlkResult olksTrimEndCAny_8u(const uint8_t* src, int32_t srcLen, const uint8_t* trim, int32_t trimLen,
                             uint8_t* dst, int32_t* dstLen) {
    return trimSet(src, srcLen, trim, trimLen, dst, dstLen, TrimEnds::End);
}

}  // namespace olk
