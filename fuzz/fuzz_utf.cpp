// Fuzz target for the UTF-8 <-> UTF-16 conversions.  The first input byte
// picks the direction and byte order, the next two a destination capacity;
// the rest is the source.  The entry and every kernel implementation (AVX2
// where the processor has it, and the portable one) must each equal the
// plain model, and converting in pieces of that capacity must concatenate to
// the one-call result.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "../tests/support/utf_model.h"
#include "exports.h"
#include "kernels/utf.h"

namespace {

using olk::kernels::UtfProgress;

template <class Src, class Dst>
using Kernel = UtfProgress (*)(const Src*, uint32_t, Dst*, uint32_t, bool);

template <class Src, class Dst, OlkResult (*entry)(const Src*, uint32_t*, Dst*, uint32_t*, int32_t)>
UtfProgress viaEntry(const Src* src, uint32_t n, Dst* dst, uint32_t capacity, bool bigEndian) {
    uint32_t srcLen = n, dstLen = capacity;
    if (entry(src, &srcLen, dst, &dstLen, bigEndian) != olkResultOk) std::abort();
    return {srcLen, dstLen};
}

void check(bool ok) {
    if (!ok) std::abort();
}

// The one-call result must equal the model's `want` (what fits in capacity),
// and converting in pieces of capacity must concatenate to `whole`; pieces
// smaller than the longest output of one step could make no progress.
template <class Src, class Dst>
void checkConversion(Kernel<Src, Dst> convert, const Src* src, uint32_t n, uint32_t capacity, bool bigEndian,
                     uint32_t wantConsumed, const std::vector<Dst>& want, const std::vector<Dst>& whole,
                     uint32_t longestStep) {
    std::vector<Dst> dst(capacity > 0 ? capacity : 1);  // a real pointer even for no room
    const UtfProgress got = convert(src, n, dst.data(), capacity, bigEndian);
    check(got.consumed == wantConsumed && got.written == want.size());
    check(std::equal(want.begin(), want.end(), dst.begin()));
    if (capacity < longestStep) return;
    std::vector<Dst> pieces;
    for (uint32_t at = 0; at < n;) {
        const UtfProgress piece = convert(src + at, n - at, dst.data(), capacity, bigEndian);
        check(piece.consumed > 0);
        pieces.insert(pieces.end(), dst.begin(), dst.begin() + piece.written);
        at += piece.consumed;
    }
    check(pieces == whole);
}

template <class Src, class Dst>
std::vector<Kernel<Src, Dst>> implementations(Kernel<Src, Dst> entry, Kernel<Src, Dst> avx2, Kernel<Src, Dst> portable) {
    std::vector<Kernel<Src, Dst>> all = {entry, portable};
    if (olk::kernels::processorSupports(olk::kernels::Isa::Avx2)) all.push_back(avx2);
    return all;
}

void fuzz8To16(const uint8_t* src, uint32_t n, uint32_t capacity, bool bigEndian) {
    const olktest::ModelResult whole = olktest::modelUtf8To16(src, n, UINT32_MAX, bigEndian);
    const olktest::ModelResult want = olktest::modelUtf8To16(src, n, capacity, bigEndian);
    for (Kernel<uint8_t, uint16_t> convert :
         implementations<uint8_t, uint16_t>(viaEntry<uint8_t, uint16_t, olk::olksConvertUTF_8u16u>,
                                            olk::kernels::avx2::utf8ToUtf16, olk::kernels::portable::utf8ToUtf16))
        checkConversion(convert, src, n, capacity, bigEndian, want.consumed, want.units, whole.units, 2);
}

void fuzz16To8(const uint16_t* src, uint32_t n, uint32_t capacity, bool bigEndian) {
    const olktest::ModelResult whole = olktest::modelUtf16To8(src, n, UINT32_MAX, bigEndian);
    const olktest::ModelResult want = olktest::modelUtf16To8(src, n, capacity, bigEndian);
    for (Kernel<uint16_t, uint8_t> convert :
         implementations<uint16_t, uint8_t>(viaEntry<uint16_t, uint8_t, olk::olksConvertUTF_16u8u>,
                                            olk::kernels::avx2::utf16ToUtf8, olk::kernels::portable::utf16ToUtf8))
        checkConversion(convert, src, n, capacity, bigEndian, want.consumed, want.bytes, whole.bytes, 4);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 3) return 0;
    const uint8_t mode = data[0];
    const uint32_t capacity = uint32_t(data[1] | data[2] << 8) % 1200;
    // Exact-size copies, so that AddressSanitizer sees any read past the source.
    std::vector<uint8_t> bytes(data + 3, data + size);
    bytes.reserve(1);
    const bool bigEndian = (mode & 2) != 0;
    if (mode & 1) {
        std::vector<uint16_t> units(bytes.size() / 2);
        if (!units.empty()) std::memcpy(units.data(), bytes.data(), 2 * units.size());
        units.reserve(1);
        fuzz16To8(units.data(), uint32_t(units.size()), capacity, bigEndian);
    } else {
        fuzz8To16(bytes.data(), uint32_t(bytes.size()), capacity, bigEndian);
    }
    return 0;
}
