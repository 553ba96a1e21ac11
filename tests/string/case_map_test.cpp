// Latin case mapping (copying and in place) and byte replacement.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "kernels/byte_map.h"
#include "olkch.h"
#include "support/guarded_buffer.h"

namespace {

using olktest::CanaryBuffer;
using olktest::GuardedBuffer;
using Placement = GuardedBuffer::Placement;

// Only the 26 ASCII letters move: 'A' (0x41) becomes 0x61, while a high byte such as 0xC9 comes
// back unchanged.
uint8_t modelLower(uint8_t c) { return (c >= 'A' && c <= 'Z') ? static_cast<uint8_t>(c + 0x20) : c; }
uint8_t modelUpper(uint8_t c) { return (c >= 'a' && c <= 'z') ? static_cast<uint8_t>(c - 0x20) : c; }

// A lowercase letter, so the copies of it that randomText scatters also give the uppercase mapping
// something to change.
constexpr uint8_t kOld = 'x';
constexpr uint8_t kNew = 0xE7;
uint8_t modelReplace(uint8_t c) { return c == kOld ? kNew : c; }

// Every export seen as a copying operation; the in-place ones run on a copy
// of the source placed in the destination.
struct Mapping {
    const char* name;
    // Maps one byte at a time, which makes it independent of length and alignment.
    uint8_t (*model)(uint8_t);
    OlkResult (*copy)(const uint8_t*, uint8_t*, int32_t);
    // Null where no in-place form exists, as for ReplaceC, so callers must test it before the
    // call.
    OlkResult (*inPlace)(uint8_t*, int32_t);
};

// Fixes the two byte values so that replacement fits the three-argument signature of copy.
OlkResult replaceCopy(const uint8_t* src, uint8_t* dst, int32_t len) {
    return olksReplaceC_8u(src, dst, len, kOld, kNew);
}

const Mapping kMappings[] = {
    {"Lowercase", modelLower, olksLowercaseLatin_8u, olksLowercaseLatin_8u_I},
    {"Uppercase", modelUpper, olksUppercaseLatin_8u, olksUppercaseLatin_8u_I},
    {"ReplaceC", modelReplace, replaceCopy, nullptr},
};

std::vector<uint8_t> applyModel(const Mapping& m, const uint8_t* src, size_t len) {
    std::vector<uint8_t> out(src, src + len);
    for (uint8_t& c : out) c = m.model(c);
    return out;
}

std::vector<uint8_t> randomText(std::mt19937& rng, size_t len) {
    std::vector<uint8_t> text(len);
    // About one byte in four is kOld, giving replacement frequent hits; the others are the low
    // eight bits of a random number and may be any value.
    for (uint8_t& c : text) c = (rng() & 3) == 0 ? kOld : static_cast<uint8_t>(rng());
    return text;
}

// The length test comes first because an empty vector may return a null data(), which memcmp must
// not be given.
bool sameBytes(const uint8_t* a, const uint8_t* b, size_t len) { return len == 0 || std::memcmp(a, b, len) == 0; }

// Takes the length explicitly, so zero bytes inside the text are kept and compared.
std::string str(const uint8_t* p, size_t len) { return std::string(reinterpret_cast<const char*>(p), len); }

// A null pointer is reported ahead of a bad length: (src, nullptr, -1) must give olkResultNullPtr.
// The length is examined once the pointers have passed.
TEST(CaseMap, ArgumentChecksComeInOrderAndWriteNothing) {
    uint8_t src[4] = {'a', 'B', 'x', 'y'};
    uint8_t dst[4] = {0, 0, 0, 0};
    for (const Mapping& m : kMappings) {
        EXPECT_EQ(m.copy(nullptr, dst, 4), olkResultNullPtr) << m.name;
        EXPECT_EQ(m.copy(src, nullptr, 4), olkResultNullPtr) << m.name;
        EXPECT_EQ(m.copy(src, nullptr, -1), olkResultNullPtr) << m.name;
        EXPECT_EQ(m.copy(src, dst, -1), olkResultNegativeLength) << m.name;
        EXPECT_EQ(m.copy(src, dst, INT32_MIN), olkResultNegativeLength) << m.name;
        if (m.inPlace != nullptr) {
            EXPECT_EQ(m.inPlace(nullptr, 4), olkResultNullPtr) << m.name;
            EXPECT_EQ(m.inPlace(nullptr, -1), olkResultNullPtr) << m.name;
            EXPECT_EQ(m.inPlace(src, -1), olkResultNegativeLength) << m.name;
        }
    }
    // Each mapping would alter this text: 'a' and the letters after it by uppercasing, 'B' by
    // lowercasing, 'x' by replacement. Finding it unchanged shows that the rejected calls, in
    // place included, wrote nothing.
    EXPECT_EQ(str(src, 4), "aBxy");
    EXPECT_EQ(str(dst, 4), std::string(4, '\0'));
}

TEST(CaseMap, KnownResults) {
    struct Case {
        // The second row holds the direct neighbours of both letter ranges (0x40, 0x5B, 0x60,
        // 0x7B), which catch a bound that is off by one. The last row needs explicit lengths, as a
        // plain literal would end at its zero byte.
        std::string input, lower, upper;
    } cases[] = {
        {"Hello, World!", "hello, world!", "HELLO, WORLD!"},
        {"@[`{", "@[`{", "@[`{"},
        {"AZaz", "azaz", "AZAZ"},
        {"\xC0\xC9\xDE\xDF\xE0\xE9\xFE\xFF", "\xC0\xC9\xDE\xDF\xE0\xE9\xFE\xFF", "\xC0\xC9\xDE\xDF\xE0\xE9\xFE\xFF"},
        {std::string("a\0Z", 3), std::string("a\0z", 3), std::string("A\0Z", 3)},
    };
    for (const Case& c : cases) {
        const auto* in = reinterpret_cast<const uint8_t*>(c.input.data());
        const int32_t len = static_cast<int32_t>(c.input.size());
        std::vector<uint8_t> out(c.input.size());
        ASSERT_EQ(olksLowercaseLatin_8u(in, out.data(), len), olkResultOk);
        EXPECT_EQ(str(out.data(), out.size()), c.lower);
        ASSERT_EQ(olksUppercaseLatin_8u(in, out.data(), len), olkResultOk);
        EXPECT_EQ(str(out.data(), out.size()), c.upper);
        std::string inPlace = c.input;
        ASSERT_EQ(olksLowercaseLatin_8u_I(reinterpret_cast<uint8_t*>(inPlace.data()), len), olkResultOk);
        EXPECT_EQ(inPlace, c.lower);
        // Starts again from the input, because the previous call overwrote the string with
        // lowercase.
        inPlace = c.input;
        ASSERT_EQ(olksUppercaseLatin_8u_I(reinterpret_cast<uint8_t*>(inPlace.data()), len), olkResultOk);
        EXPECT_EQ(inPlace, c.upper);
    }
}

TEST(CaseMap, MappingsLeaveEveryNonLetterByteAlone) {
    uint8_t all[256], lower[256], upper[256];
    // Byte i holds the value i, so a failing index names the byte that was mapped wrongly.
    for (int i = 0; i < 256; ++i) all[i] = static_cast<uint8_t>(i);
    ASSERT_EQ(olksLowercaseLatin_8u(all, lower, 256), olkResultOk);
    ASSERT_EQ(olksUppercaseLatin_8u(all, upper, 256), olkResultOk);
    for (int i = 0; i < 256; ++i) {
        EXPECT_EQ(lower[i], modelLower(all[i])) << "byte " << i;
        EXPECT_EQ(upper[i], modelUpper(all[i])) << "byte " << i;
    }
}

// The shift kernels take any range, including ones that touch 0x00 or 0xFF.
TEST(CaseMap, ShiftKernelHonoursAnyRange) {
    // The offset is added modulo 256: in {0xF0, 0xFF, -0x70} the byte 0xF0 becomes 0x80, and in
    // {0x00, 0xFF, 1} the byte 0xFF wraps to 0x00. {0x80, 0x80, 0x7F} covers a single value.
    const olk::kernels::ByteRangeShift shifts[] = {
        {0x00, 0x0F, 0x30}, {0xF0, 0xFF, -0x70}, {0x00, 0xFF, 1}, {0x80, 0x80, 0x7F}, {0x41, 0x5A, 0x20},
    };
    uint8_t all[256], out[256];
    for (int i = 0; i < 256; ++i) all[i] = static_cast<uint8_t>(i);
    for (const auto& shift : shifts) {
        olk::kernels::shiftRange(all, out, 256, shift);
        for (int i = 0; i < 256; ++i) {
            // Both ends of the range belong to it. The sum below is computed as int and then cut
            // to a byte, which supplies the wraparound.
            const bool inRange = i >= shift.first && i <= shift.last;
            ASSERT_EQ(out[i], static_cast<uint8_t>(inRange ? i + shift.offset : i))
                << "byte " << i << " range " << int{shift.first} << ".." << int{shift.last};
        }
    }
}

TEST(ReplaceC, KnownResults) {
    // The rows include equal old and new values, zero as the value to replace and as the
    // replacement, and a long run in which all bytes match. Texts with zero bytes carry their
    // length explicitly.
    struct Case {
        std::string input;
        uint8_t oldVal, newVal;
        std::string expected;
    } cases[] = {
        {"a-b-c", '-', '+', "a+b+c"},
        {"same", 's', 's', "same"},
        {std::string("a\0b\0\0", 5), 0x00, ' ', "a b  "},
        {"\xFF\x7F\xFF", 0xFF, 0x00, std::string("\0\x7F\0", 3)},
        {"nothing", 'z', 'q', "nothing"},
        {"zzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzz", 'z', 'y', "yyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyy"},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> out(c.input.size());
        ASSERT_EQ(olksReplaceC_8u(reinterpret_cast<const uint8_t*>(c.input.data()), out.data(),
                                  static_cast<int32_t>(c.input.size()), c.oldVal, c.newVal),
                  olkResultOk);
        EXPECT_EQ(str(out.data(), out.size()), c.expected);
    }
}

// Copying into a separate destination, into the source itself, and (for
// the case mappings) in place, all against the byte model; the destination
// sits at dstAlign and the canaries around it must survive.
void expectModelResult(const Mapping& m, const std::vector<uint8_t>& text, size_t srcAlign, size_t dstAlign) {
    const int32_t len = static_cast<int32_t>(text.size());
    // Computed from the caller's text before any call, so damage to a buffer cannot leak into the
    // expectation.
    const std::vector<uint8_t> expected = applyModel(m, text.data(), text.size());
    const std::string where = std::string(m.name) + " len " + std::to_string(len) + " alignments " +
                              std::to_string(srcAlign) + "/" + std::to_string(dstAlign);
    CanaryBuffer src(text.size(), srcAlign), dst(text.size(), dstAlign);
    // Skipped at length 0, where the vector's data() may be null and memcpy must not receive it.
    if (len > 0) std::memcpy(src.data(), text.data(), text.size());
    ASSERT_EQ(m.copy(src.data(), dst.data(), len), olkResultOk) << where;
    // An ASSERT in this helper returns from the helper alone; the calling loops carry on with the
    // next combination.
    ASSERT_TRUE(sameBytes(dst.data(), expected.data(), text.size())) << where;
    ASSERT_TRUE(sameBytes(src.data(), text.data(), text.size())) << where << ": source changed";
    ASSERT_TRUE(dst.intact()) << where;

    // A fresh buffer passed as source and destination at once checks full overlap, where a byte
    // must be read before its place is overwritten.
    CanaryBuffer same(text.size(), dstAlign);
    if (len > 0) std::memcpy(same.data(), text.data(), text.size());
    ASSERT_EQ(m.copy(same.data(), same.data(), len), olkResultOk) << where;
    ASSERT_TRUE(sameBytes(same.data(), expected.data(), text.size())) << where << " with dst == src";
    ASSERT_TRUE(same.intact()) << where;

    // ReplaceC ends here; the case mappings go on to their in-place export.
    if (m.inPlace == nullptr) return;
    CanaryBuffer buffer(text.size(), dstAlign);
    if (len > 0) std::memcpy(buffer.data(), text.data(), text.size());
    ASSERT_EQ(m.inPlace(buffer.data(), len), olkResultOk) << where;
    ASSERT_TRUE(sameBytes(buffer.data(), expected.data(), text.size())) << where << " in place";
    ASSERT_TRUE(buffer.intact()) << where;
}

TEST(CaseMap, MatchesTheByteModelAtEveryLength) {
    std::mt19937 rng(5);
    for (size_t len = 0; len <= 300; ++len) {
        const std::vector<uint8_t> text = randomText(rng, len);
        // Both alignments change with the length: len 10 gives source 293 % 64 = 37 and
        // destination 10. As 29 is odd, any 64 consecutive lengths visit all 64 source alignments.
        for (const Mapping& m : kMappings) expectModelResult(m, text, (len * 29 + 3) % 64, len % 64);
    }
}

TEST(CaseMap, MatchesTheByteModelAtEveryAlignment) {
    std::mt19937 rng(9);
    for (size_t len : {1, 3, 4, 5, 7, 8, 9, 15, 16, 17, 31, 32, 33, 40, 47, 48, 63, 64, 65, 100, 255, 256, 257, 300}) {
        const std::vector<uint8_t> text = randomText(rng, len);
        for (size_t dstAlign = 0; dstAlign < 64; ++dstAlign)
            for (size_t srcAlign = dstAlign % 3; srcAlign < 64; srcAlign += 3)
                for (const Mapping& m : kMappings) expectModelResult(m, text, srcAlign, dstAlign);
    }
}

TEST(CaseMap, TouchesNothingOutsideEitherRange) {
    std::mt19937 rng(13);
    for (size_t len = 0; len <= 300; ++len) {
        const std::vector<uint8_t> text = randomText(rng, len);
        const int32_t n = static_cast<int32_t>(len);
        // The four placement pairs put an inaccessible page directly before or after each buffer,
        // so a stray read or write faults even where a canary would miss it.
        for (Placement ps : {Placement::AgainstEnd, Placement::AgainstStart}) {
            for (Placement pd : {Placement::AgainstEnd, Placement::AgainstStart}) {
                for (const Mapping& m : kMappings) {
                    // Built anew for each mapping, because the in-place call further down
                    // overwrites src.
                    GuardedBuffer src(text.data(), len, ps), dst(len, pd);
                    const std::vector<uint8_t> expected = applyModel(m, text.data(), len);
                    ASSERT_EQ(m.copy(src.data(), dst.data(), n), olkResultOk);
                    ASSERT_TRUE(sameBytes(dst.data(), expected.data(), len)) << m.name << " len " << len;
                    if (m.inPlace == nullptr) continue;
                    // Runs after the copy has been checked, since it replaces the source text with
                    // the result.
                    ASSERT_EQ(m.inPlace(src.data(), n), olkResultOk);
                    ASSERT_TRUE(sameBytes(src.data(), expected.data(), len)) << m.name << " in place, len " << len;
                }
            }
        }
    }
}

}  // namespace
