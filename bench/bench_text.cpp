// Hashes against plain loops, and UTF-8 <-> UTF-16 conversion against ICU
// and iconv, on ASCII, mixed-script and malformed text.  The ICU rows are
// built when OLKCH_BENCH_ICU is defined.
#include <benchmark/benchmark.h>
#include <iconv.h>
#ifdef OLKCH_BENCH_ICU
#include <unicode/ustring.h>
#endif

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "olkch.h"

namespace {

// Times 8-bit and 16-bit hashes against simple loops, and conversions between UTF-8 and UTF-16
// against other converters. Registration happens during static initialisation and stores only
// names, sizes and small callables. Each benchmark builds its own input from fixed seeds before
// its timed loop starts, so the implementations being compared see identical data. Conversion rows
// choose text and converter by string, while hash rows go through a table that pairs each library
// function with a loop.
const std::vector<int64_t> kSizes = {16, 64, 256, 4096, 65536, 1 << 20, 16 << 20};

// ------------------------------------------------------------ texts

bool isBoundary(const std::string& s, size_t i) { return i == s.size() || (uint8_t(s[i]) & 0xC0) != 0x80; }

std::string repeatTo(const std::vector<std::string>& pieces, size_t n, uint32_t seed, bool cutAtBoundary) {
    std::mt19937 rng(seed);
    std::string s;
    while (s.size() < n + 8) s += pieces[rng() % pieces.size()];
    // The string has at least n + 8 bytes, so reading s[end] is in range. If n falls inside a
    // character, the cut moves back to its first byte: for one occupying bytes 3 to 5, n = 4 gives
    // end = 3. The result can thus be up to 3 bytes shorter than n.
    size_t end = n;
    while (cutAtBoundary && end > 0 && !isBoundary(s, end)) --end;
    s.resize(end);
    return s;
}

std::string asciiText(size_t n) {
    return repeatTo({"The quick brown fox jumps over the lazy dog. ", "Lorem ipsum dolor sit amet, consectetur ",
                     "adipiscing elit, sed do eiusmod tempor.\n", "0123456789 (a, b, c) = [x; y; z]! "},
                    n, 1, true);
}

const std::vector<std::string> kMixedSentences = {
    "Grüße aus München, schönes Wetter. ", "Le café est très bon à Paris. ", "Привет, как дела? ",
    "Съешь же ещё этих мягких французских булок. ", "你好世界，今天天气很好。", "日本語のテキストです。",
    "한국어 문장입니다. ", "Emoji 😀🎉👍 ", "Plain ASCII words in between. ", "Ελληνικά γράμματα. "};

std::string mixedText(size_t n) { return repeatTo(kMixedSentences, n, 2, true); }

// Mixed text with a malformed byte group every 20 bytes or so: stray
// continuations, 0xFF, overlong and truncated sequences.
std::string malformedText(size_t n) {
    // The surplus ensures that the final resize only shortens and never pads with zeros.
    std::string s = mixedText(n + 64);
    const char* bad[] = {"\x80", "\xFF", "\xC0\x80", "\xE2\x82", "\xBF\xBF"};
    std::mt19937 rng(3);
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        out += s[i];
        // A group follows about one byte in 20, at any position, so it can also land inside a
        // multi-byte character and break that one as well.
        if (rng() % 20 == 0) out += bad[rng() % 5];
    }
    out.resize(n);
    return out;
}

std::vector<uint16_t> toUtf16(const std::string& s) {
    // UTF-16 never needs more units than UTF-8 has bytes: sequences of 1 to 3 bytes become one
    // unit, those of 4 bytes become two.
    std::vector<uint16_t> u(s.size() + 1);
    // dstLen goes in as the capacity and comes back as the number of units written.
    uint32_t srcLen = uint32_t(s.size()), dstLen = uint32_t(u.size());
    olksConvertUTF_8u16u(reinterpret_cast<const uint8_t*>(s.data()), &srcLen, u.data(), &dstLen, 0);
    u.resize(dstLen);
    return u;
}

// UTF-16 of n bytes; the malformed kind carries unpaired surrogates.
std::vector<uint16_t> utf16Text(const std::string& kind, size_t n) {
    std::vector<uint16_t> u = toUtf16(kind == "ascii" ? asciiText(n) : mixedText(n));
    // Positions run 7, 30, 53 and so on. The step is odd, so parity alternates and with it the
    // high surrogate 0xD800 (at 7) and the low one 0xDC00 (at 30).
    if (kind == "malformed")
        for (size_t i = 7; i < u.size(); i += 23) u[i] = uint16_t(i % 2 ? 0xD800 : 0xDC00);
    u.resize(n / 2);
    // The cut to n / 2 units can separate a surrogate pair; replacing a trailing high surrogate
    // keeps the input from ending in an incomplete character.
    if (!u.empty() && (u.back() & 0xFC00) == 0xD800) u.back() = 'x';
    return u;
}

std::string utf8Text(const std::string& kind, size_t n) {
    return kind == "ascii" ? asciiText(n) : kind == "mixed" ? mixedText(n) : malformedText(n);
}

// ------------------------------------------------------------ hashes

using Hash8 = OlkResult (*)(const uint8_t*, int32_t, uint32_t*);
using Hash16 = OlkResult (*)(const uint16_t*, int32_t, uint32_t*);

// Kept out of line so that the loop costs a real call, as the library function does, and is not
// merged into the timing code.
template <class Unit>
__attribute__((noinline)) uint32_t shiftLoop(const Unit* s, int32_t n) {
    uint32_t h = 0;
    // The units 3, 1 give 3, then 6 ^ 1 = 7. A byte is shifted out of the 32 bits completely after
    // 32 further steps, so only the tail of a long input affects the result.
    for (int32_t i = 0; i < n; ++i) h = (h << 1) ^ s[i];
    return h;
}

template <class Unit>
__attribute__((noinline)) uint32_t times31Loop(const Unit* s, int32_t n) {
    uint32_t h = 0;
    // "ab" gives 97 * 31 + 98 = 3105. Unsigned arithmetic wraps modulo 2^32, so long inputs are
    // well defined.
    for (int32_t i = 0; i < n; ++i) h = h * 31 + s[i];
    return h;
}

template <class Unit>
__attribute__((noinline)) uint32_t times33Loop(const Unit* s, int32_t n) {
    uint32_t h = 5381;
    // Ends at the first zero unit even when n is larger. The single unit 'a' gives 5381 * 33 =
    // 177573, and 177573 ^ 97 = 177604.
    for (int32_t i = 0; i < n && s[i] != 0; ++i) h = (h * 33) ^ s[i];
    return h;
}

template <class Unit>
std::vector<Unit> hashInput(size_t bytes) {
    std::vector<Unit> v(bytes / sizeof(Unit));
    std::mt19937 rng(5);
    // Yields 1 to 255 for bytes and 1 to 65535 for 16-bit units. Zero is left out because
    // times33Loop would stop there and the row would still count all bytes.
    for (Unit& u : v) u = Unit(1 + rng() % ((1u << (8 * sizeof(Unit))) - 1));
    return v;
}

template <class Unit, class Fn>
void runHash(benchmark::State& state, Fn fn) {
    const std::vector<Unit> v = hashInput<Unit>(size_t(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(fn(v.data(), int32_t(v.size())));
    state.SetBytesProcessed(int64_t(state.iterations()) * state.range(0));
}

// Turns the library's output parameter into a return value, so that runHash can call both sides
// alike. The function is a template argument, which fixes the call at compile time.
template <class Unit, OlkResult (*lib)(const Unit*, int32_t, uint32_t*)>
uint32_t viaLibrary(const Unit* s, int32_t n) {
    uint32_t h;
    lib(s, n, &h);
    return h;
}

struct HashPair {
    const char* family;
    void (*olkch)(benchmark::State&);
    void (*loop)(benchmark::State&);
};

// The lambdas capture nothing and so convert to the plain function pointers of HashPair. Both use
// the same Unit and therefore hash the same input.
#define HASH_PAIR(family, Unit, lib, loop)                                            \
    {#family, [](benchmark::State& s) { runHash<Unit>(s, viaLibrary<Unit, lib>); }, \
     [](benchmark::State& s) { runHash<Unit>(s, loop<Unit>); }}

const HashPair kHashPairs[] = {
    HASH_PAIR(HashShift8, uint8_t, olksHash_8u32u, shiftLoop),
    HASH_PAIR(HashShift16, uint16_t, olksHash_16u32u, shiftLoop),
    HASH_PAIR(HashSJ2_8, uint8_t, olksHashSJ2_8u32u, times31Loop),
    HASH_PAIR(HashSJ2_16, uint16_t, olksHashSJ2_16u32u, times31Loop),
    HASH_PAIR(HashMSCS8, uint8_t, olksHashMSCS_8u32u, times33Loop),
    HASH_PAIR(HashMSCS16, uint16_t, olksHashMSCS_16u32u, times33Loop),
};

// ------------------------------------------------------------ UTF-8 -> UTF-16

size_t olkch8To16(const std::string& s, std::vector<uint16_t>& out) {
    uint32_t srcLen = uint32_t(s.size()), dstLen = uint32_t(out.size());
    olksConvertUTF_8u16u(reinterpret_cast<const uint8_t*>(s.data()), &srcLen, out.data(), &dstLen, 0);
    return dstLen;
}

#ifdef OLKCH_BENCH_ICU
size_t icu8To16(const std::string& s, std::vector<uint16_t>& out, bool substitute) {
    int32_t length = 0, substitutions = 0;
    // Must start as U_ZERO_ERROR on each call, since ICU functions return at once when handed an
    // earlier failure.
    UErrorCode error = U_ZERO_ERROR;
    UChar* dst = reinterpret_cast<UChar*>(out.data());
    // The plain ICU call stops with an error at malformed input; the substituting one writes
    // U+FFFD and carries on, so the whole text is converted.
    if (substitute)
        u_strFromUTF8WithSub(dst, int32_t(out.size()), &length, s.data(), int32_t(s.size()), 0xFFFD, &substitutions, &error);
    else
        u_strFromUTF8(dst, int32_t(out.size()), &length, s.data(), int32_t(s.size()), &error);
    return size_t(length);
}

size_t icu16To8(const std::vector<uint16_t>& text, std::vector<char>& out, bool substitute) {
    int32_t length = 0, substitutions = 0;
    UErrorCode error = U_ZERO_ERROR;
    const UChar* src = reinterpret_cast<const UChar*>(text.data());
    if (substitute)
        u_strToUTF8WithSub(out.data(), int32_t(out.size()), &length, src, int32_t(text.size()), 0xFFFD, &substitutions,
                           &error);
    else
        u_strToUTF8(out.data(), int32_t(out.size()), &length, src, int32_t(text.size()), &error);
    return size_t(length);
}
#endif

// iconv stops at a malformed byte; skip it (elementSize bytes) and go on, as
// a caller that wants every input converted would.
size_t iconvAll(iconv_t cd, const char* src, size_t n, char* dst, size_t capacity, size_t elementSize) {
    char* in = const_cast<char*>(src);
    char* out = dst;
    size_t inLeft = n, outLeft = capacity;
    // Null arguments put the descriptor back into its initial state, as it is reused for each
    // iteration.
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    // On failure iconv has already advanced the pointers and counts to the offending element, so
    // the next call resumes from there.
    while (inLeft > 0 && iconv(cd, &in, &inLeft, &out, &outLeft) == size_t(-1)) {
        // EILSEQ is an invalid sequence and EINVAL an incomplete one at the end. Any other error,
        // such as a full output buffer, would not go away by skipping input.
        if (errno != EILSEQ && errno != EINVAL) break;
        // Clamped so that inLeft cannot wrap below zero. At least one byte is skipped each time,
        // so the loop ends. Skipped elements leave nothing in the output.
        const size_t skip = inLeft < elementSize ? inLeft : elementSize;
        in += skip, inLeft -= skip;
    }
    return capacity - outLeft;
}

void Utf8To16(benchmark::State& state, const std::string& kind, const std::string& impl) {
    const std::string text = utf8Text(kind, size_t(state.range(0)));
    std::vector<uint16_t> out(text.size() + 16);
    // iconv_t(-1) is what iconv_open returns on failure; here it also marks that no descriptor is
    // needed, so the close below is skipped. Naming the byte order keeps a byte order mark out of
    // the output.
    iconv_t cd = impl == "iconv" ? iconv_open("UTF-16LE", "UTF-8") : iconv_t(-1);
    for (auto _ : state) {
        size_t n;
        if (impl == "olkch")
            n = olkch8To16(text, out);
#ifdef OLKCH_BENCH_ICU
        else if (impl == "icu")
            n = icu8To16(text, out, kind == "malformed");
#endif
        else
            n = iconvAll(cd, text.data(), text.size(), reinterpret_cast<char*>(out.data()), 2 * out.size(), 1);
        benchmark::DoNotOptimize(n);
        benchmark::DoNotOptimize(out.data());
    }
    if (cd != iconv_t(-1)) iconv_close(cd);
    // Uses the real text length, which for mixed text can be slightly below the requested size.
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}

// ------------------------------------------------------------ UTF-16 -> UTF-8

void Utf16To8(benchmark::State& state, const std::string& kind, const std::string& impl) {
    const std::vector<uint16_t> text = utf16Text(kind, size_t(state.range(0)));
    // One unit needs at most 3 bytes of UTF-8, also when replaced by U+FFFD; a surrogate pair
    // needs 4 bytes for its two units.
    std::vector<char> out(3 * text.size() + 16);
    iconv_t cd = impl == "iconv" ? iconv_open("UTF-8", "UTF-16LE") : iconv_t(-1);
    for (auto _ : state) {
        size_t n;
        if (impl == "olkch") {
            // Set again in each iteration because the call takes both lengths by address and
            // changes dstLen.
            uint32_t srcLen = uint32_t(text.size()), dstLen = uint32_t(out.size());
            olksConvertUTF_16u8u(text.data(), &srcLen, reinterpret_cast<uint8_t*>(out.data()), &dstLen, 0);
            n = dstLen;
#ifdef OLKCH_BENCH_ICU
        } else if (impl == "icu") {
            n = icu16To8(text, out, kind == "malformed");
#endif
        } else {
            // iconv counts in bytes, hence the doubled length and a skip of 2, one whole UTF-16
            // unit.
            n = iconvAll(cd, reinterpret_cast<const char*>(text.data()), 2 * text.size(), out.data(), out.size(), 2);
        }
        benchmark::DoNotOptimize(n);
        benchmark::DoNotOptimize(out.data());
    }
    if (cd != iconv_t(-1)) iconv_close(cd);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(2 * text.size()));
}

// Each size of this library and its peers runs back to back, so that a
// change in the machine's load touches both sides of a ratio alike.
int registerAll() {
    for (const HashPair& h : kHashPairs)
        for (int64_t n : kSizes) {
            benchmark::RegisterBenchmark((std::string(h.family) + "/olkch").c_str(), h.olkch)->Arg(n);
            benchmark::RegisterBenchmark((std::string(h.family) + "/loop").c_str(), h.loop)->Arg(n);
        }
    // These strings are what utf8Text and utf16Text compare against; kindNames must keep the same
    // order, since one index is used for both.
    const char* kinds[] = {"ascii", "mixed", "malformed"};
    const char* kindNames[] = {"Ascii", "Mixed", "Malformed"};
#ifdef OLKCH_BENCH_ICU
    // The list has to follow the same macro as the branches in the benchmarks: a name without a
    // branch falls through to iconv with no open descriptor.
    const std::vector<const char*> impls = {"olkch", "icu", "iconv"};
#else
    const std::vector<const char*> impls = {"olkch", "iconv"};
#endif
    for (int k = 0; k < 3; ++k)
        for (const char* direction : {"Utf8To16", "Utf16To8"})
            for (int64_t n : kSizes)
                for (const char* impl : impls) {
                    const std::string kind = kinds[k], im = impl;
                    // The fourth character tells the directions apart: '8' in "Utf8To16", '1' in
                    // "Utf16To8".
                    const bool to16 = direction[3] == '8';
                    // A row is named like "Utf8To16Mixed/olkch", and the benchmark library appends
                    // the size given to Arg.
                    benchmark::RegisterBenchmark((std::string(direction) + kindNames[k] + "/" + impl).c_str(),
                                                 [kind, im, to16](benchmark::State& s) {
                                                     to16 ? Utf8To16(s, kind, im) : Utf16To8(s, kind, im);
                                                 })
                        ->Arg(n);
                }
    return 0;
}

// Has to stay below kSizes and kHashPairs: statics in one source file are initialised in the order
// they are defined, and registerAll reads both.
const int kRegistered = registerAll();

}  // namespace
