// The string primitives on fuzzer input, with every kernel implementation
// this processor runs, against plain scalar models: byte and substring
// searches (counted and zero-terminated), set searches and set trims,
// comparisons, case mapping and byte replacement.  Each piece lives in a
// heap block of exactly its size, so the address sanitizer reports any
// byte read outside it.  Input: byte 0 splits the rest into a text and a
// second string (pattern, set, or the other side of a comparison).
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "kernels/isa.h"
#include "olkch.h"

namespace {

// Aborts rather than using assert, so a mismatch stops the run even in a build with NDEBUG.
void check(bool ok) {
    if (!ok) std::abort();
}

// Owns a heap copy of the bytes. An empty piece still allocates one byte, because malloc(0) may
// return null and the library rejects null pointers before it looks at lengths.
struct Piece {
    uint8_t* data;
    int32_t len;
    Piece(const uint8_t* bytes, size_t n) : data(static_cast<uint8_t*>(std::malloc(n ? n : 1))), len(int32_t(n)) {
        if (n) std::memcpy(data, bytes, n);
    }
    ~Piece() { std::free(data); }
    // A copy would free the same block twice.
    Piece(const Piece&) = delete;
    Piece& operator=(const Piece&) = delete;
};

// Tries every position in turn. An empty pattern, or one longer than the text, gives -1. For "ab"
// in "abab" the first match is 0; with last set the loop runs on and ends with 2.
int32_t modelFind(const Piece& s, const Piece& p, bool last) {
    if (p.len < 1 || s.len < p.len) return -1;
    int32_t found = -1;
    for (int32_t i = 0; i + p.len <= s.len; ++i)
        if (std::memcmp(s.data + i, p.data, size_t(p.len)) == 0) {
            found = i;
            if (!last) break;
        }
    return found;
}

// An empty set contains nothing, since memchr over zero bytes returns null.
bool inSet(uint8_t c, const Piece& set) { return std::memchr(set.data, c, size_t(set.len)) != nullptr; }
uint8_t fold(uint8_t c) { return c >= 'A' && c <= 'Z' ? uint8_t(c + 0x20) : c; }

// The second string plays three parts here: the substring to find, the source of a single byte
// (its first, or 0 when it is empty), and a set of bytes.
void searches(const Piece& text, const Piece& other) {
    int32_t index = 0;
    check(olksFind_8u(text.data, text.len, other.data, other.len, &index) == olkResultOk);
    check(index == modelFind(text, other, false));
    check(olksFindRev_8u(text.data, text.len, other.data, other.len, &index) == olkResultOk);
    check(index == modelFind(text, other, true));
    const uint8_t value = other.len ? other.data[0] : 0;
    const void* first = std::memchr(text.data, value, size_t(text.len));
    check(olksFindC_8u(text.data, text.len, value, &index) == olkResultOk);
    check(index == (first ? int32_t(static_cast<const uint8_t*>(first) - text.data) : -1));
    int32_t last = -1;
    for (int32_t i = 0; i < text.len; ++i)
        if (text.data[i] == value) last = i;
    check(olksFindRevC_8u(text.data, text.len, value, &index) == olkResultOk && index == last);

    // One forward pass gives both answers: lastAny is overwritten at each hit, firstAny only while
    // it is still negative.
    int32_t firstAny = -1, lastAny = -1;
    for (int32_t i = 0; i < text.len; ++i)
        if (inSet(text.data[i], other)) lastAny = i, firstAny = firstAny < 0 ? i : firstAny;
    check(olksFindCAny_8u(text.data, text.len, other.data, other.len, &index) == olkResultOk && index == firstAny);
    check(olksFindRevCAny_8u(text.data, text.len, other.data, other.len, &index) == olkResultOk && index == lastAny);
}

// Fuzzer bytes may hold zeros of their own, so the expected results come from copies cut at the
// first zero. A text of 'a', 0, 'b' counts as "a", while the bytes after that zero stay in the
// block passed to the library, where a search running past the terminator could find them.
void zeroTerminated(const Piece& text, const Piece& other) {
    std::vector<uint8_t> z(text.data, text.data + text.len), p(other.data, other.data + other.len);
    z.push_back(0), p.push_back(0);
    const Piece zt(z.data(), z.size()), zp(p.data(), p.size());
    const Piece counted(z.data(), std::strlen(reinterpret_cast<const char*>(z.data())));
    const Piece pattern(p.data(), std::strlen(reinterpret_cast<const char*>(p.data())));
    int32_t index = 0;
    check(olksFind_Z_8u(zt.data, zp.data, &index) == olkResultOk && index == modelFind(counted, pattern, false));
    const uint8_t value = other.len ? other.data[0] : 0;
    const char* hit = std::strchr(reinterpret_cast<const char*>(zt.data), value);
    const int32_t expected = value == 0 ? counted.len : hit ? int32_t(reinterpret_cast<const uint8_t*>(hit) - zt.data) : -1;
    check(olksFindC_Z_8u(zt.data, value, &index) == olkResultOk && index == expected);
}

// Compares the common length only, as unsigned bytes, stopping at the first non-zero difference.
// For "A" against "b" ordered is 65 - 98 = -33 and folded is 97 - 98 = -1.
void comparisons(const Piece& a, const Piece& b) {
    const int32_t len = a.len < b.len ? a.len : b.len;
    int32_t ordered = 0, folded = 0;
    for (int32_t i = 0; i < len && ordered == 0; ++i) ordered = int32_t(a.data[i]) - int32_t(b.data[i]);
    for (int32_t i = 0; i < len && folded == 0; ++i) folded = int32_t(fold(a.data[i])) - int32_t(fold(b.data[i]));
    int32_t result = 0;
    check(olksCompare_8u(a.data, b.data, len, &result) == olkResultOk && result == ordered);
    check(olksEqual_8u(a.data, b.data, len, &result) == olkResultOk && result == (ordered == 0 ? 1 : 0));
    check(olksCompareIgnoreCaseLatin_8u(a.data, b.data, len, &result) == olkResultOk && result == folded);
}

// The text stays unmodified as the reference; out and inPlace start as copies of it mainly to get
// blocks of the same size.
void mappings(const Piece& text, const Piece& other) {
    Piece out(text.data, size_t(text.len)), inPlace(text.data, size_t(text.len));
    check(olksLowercaseLatin_8u(text.data, out.data, text.len) == olkResultOk);
    for (int32_t i = 0; i < text.len; ++i) check(out.data[i] == fold(text.data[i]));
    check(olksUppercaseLatin_8u_I(inPlace.data, inPlace.len) == olkResultOk);
    for (int32_t i = 0; i < text.len; ++i)
        check(inPlace.data[i] == (text.data[i] >= 'a' && text.data[i] <= 'z' ? text.data[i] - 0x20 : text.data[i]));
    const uint8_t from = other.len ? other.data[0] : 0, to = other.len > 1 ? other.data[1] : 0x20;
    check(olksReplaceC_8u(text.data, out.data, text.len, from, to) == olkResultOk);
    for (int32_t i = 0; i < text.len; ++i) check(out.data[i] == (text.data[i] == from ? to : text.data[i]));

    // The start is trimmed first, so a text wholly in the set ends with start == end and nothing
    // kept. Trimming spaces from "  a " gives start 2, end 3 and one byte kept.
    int32_t start = 0, end = text.len;
    if (other.len > 0) {
        while (start < end && inSet(text.data[start], other)) ++start;
        while (end > start && inSet(text.data[end - 1], other)) --end;
    }
    // No valid result is negative, so a call that succeeds without storing a length fails the
    // check below, before kept is used as a size for memcmp.
    int32_t kept = -1;
    check(olksTrimCAny_8u(text.data, text.len, other.data, other.len, out.data, &kept) == olkResultOk);
    check(kept == end - start && std::memcmp(out.data, text.data + start, size_t(kept)) == 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    // Scales byte 0 over the remaining bytes: 0 leaves the text empty, 255 gives it everything,
    // and 128 with 10 bytes left gives 1280 / 255 = 5.
    const size_t split = size_t(data[0]) * (size - 1) / 255;
    const Piece text(data + 1, split), other(data + 1 + split, size - 1 - split);
    // Both rounds use the same pieces, so no check may write to text or other. An instruction set
    // the processor lacks is skipped before it is forced.
    for (auto isa : {olk::kernels::Isa::Portable, olk::kernels::Isa::Avx2}) {
        if (!olk::kernels::processorSupports(isa)) continue;
        olk::kernels::forceIsa(isa);
        searches(text, other);
        zeroTerminated(text, other);
        comparisons(text, other);
        mappings(text, other);
    }
    return 0;
}
