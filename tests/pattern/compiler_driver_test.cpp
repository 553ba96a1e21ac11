// Sizing, argument checks, option letters, the header and the limits.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "compiler_support.h"

namespace {

using olktest::compilePattern;

TEST(CompilerDriver, SizeIsTwentyFourBytesPerPatternByteAndTheFixedAreas) {
    const struct {
        const char* pattern;
        int32_t size;
    } cases[] = {{"", 48056}, {"abc", 48128}, {"a\0bc", 48080}};
    for (const auto& c : cases) {
        int32_t size = -1;
        EXPECT_EQ(olk::olksRegExpGetSize(c.pattern, &size), olkResultOk);
        EXPECT_EQ(size, c.size) << c.pattern;
    }
    int32_t size = 0;
    EXPECT_EQ(olk::olksRegExpGetSize(nullptr, &size), olkResultNullPtr);
    EXPECT_EQ(olk::olksRegExpGetSize("a", nullptr), olkResultNullPtr);
}

TEST(CompilerDriver, NullPointersWriteNothing) {
    auto compiled = compilePattern("abc");
    int32_t offset = 77;
    EXPECT_EQ(olk::olksRegExpInit(nullptr, nullptr, compiled.state(), &offset), olkResultNullPtr);
    EXPECT_EQ(olk::olksRegExpInit("abc", nullptr, nullptr, &offset), olkResultNullPtr);
    EXPECT_EQ(offset, 77);

    std::vector<uint64_t> memory(OLK_PATTERN_STATE_SIZE(3) / 8 + 1, ~uint64_t{0});
    auto* state = reinterpret_cast<OlkPatternState*>(memory.data());
    EXPECT_EQ(olk::olksRegExpInit("abc", nullptr, state, nullptr), olkResultNullPtr);
    for (uint64_t word : memory) ASSERT_EQ(word, ~uint64_t{0});
}

TEST(CompilerDriver, OptionLettersSetTheirBits) {
    const struct {
        const char* options;
        int32_t bits;
    } cases[] = {{nullptr, 0}, {"", 0}, {"gimsx", 31}, {"ix", 12}, {"s", 1}, {"m", 2}, {"g", 16}, {"iii", 4}, {"xsg", 25}};
    for (const auto& c : cases) {
        auto compiled = compilePattern("a", c.options);
        ASSERT_EQ(compiled.status, olkResultOk);
        EXPECT_EQ(compiled.header().options, c.bits) << (c.options ? c.options : "(null)");
    }
}

// Memory that held 0xFF bytes, or another compiled pattern, must read as a
// fresh compile: defaults restored, unused areas and fields zero.
TEST(CompilerDriver, HeaderAfterCompilingOverOldContents) {
    auto compiled = compilePattern("a(b)c", "i", 0xFF);
    ASSERT_EQ(compiled.status, olkResultOk);
    const olk::PatternHeader& h = compiled.header();
    EXPECT_EQ(h.marker, olk::kPatternMarker);
    EXPECT_EQ(h.options, 4);
    EXPECT_EQ(h.nodeCount, 5);
    EXPECT_EQ(h.captureSlotCount, 2);
    EXPECT_EQ(h.requiredLiteral, 4);
    EXPECT_EQ(h.matchLimit, 10000);
    EXPECT_EQ(h.textFormat, 1);
    EXPECT_EQ(h.searchShortcut, 1);
    // The run-time areas hold only the search plan (group-table entry 0 and
    // the capture slots the program does not use), the same whatever the
    // memory held before; everything else there is cleared.
    auto overZeros = compilePattern("a(b)c", "i", 0x00);
    EXPECT_TRUE(std::equal(compiled.begin() + olk::kGroupTableOffset, compiled.begin() + olk::kNodeAreaOffset,
                           overZeros.begin() + olk::kGroupTableOffset))
        << "run-time areas not cleared";
    const uint8_t* p = compiled.begin() + olk::kGroupTableOffset + sizeof(olk::GroupFrame);
    for (; p < compiled.begin() + olk::kCaptureArrayOffset; ++p) ASSERT_EQ(*p, 0) << "group table not cleared";
    for (; p < compiled.begin() + olk::kCaptureArrayOffset + 2 * sizeof(olk::CaptureSlot); ++p)
        ASSERT_EQ(*p, 0) << "capture slots not cleared";
    EXPECT_EQ(compiled.errorOffset, -12345) << "success leaves the error offset alone";

    // Settings changed in the same memory are reset by the next compile.
    compiled.state()->header.matchLimit = 5;
    compiled.state()->header.textFormat = 0;
    EXPECT_EQ(olk::olksRegExpInit("a(b)c", nullptr, compiled.state(), &compiled.errorOffset), olkResultOk);
    EXPECT_EQ(compiled.header().matchLimit, 10000);
    EXPECT_EQ(compiled.header().textFormat, 1);
    EXPECT_EQ(compiled.header().options, 0);
}

TEST(CompilerDriver, EmptyPattern) {
    auto compiled = compilePattern("");
    ASSERT_EQ(compiled.status, olkResultOk);
    EXPECT_EQ(compiled.header().nodeCount, 0);
    EXPECT_EQ(compiled.header().captureSlotCount, 1);
    EXPECT_EQ(compiled.header().requiredLiteral, -1);
    EXPECT_EQ(compiled.header().searchShortcut, 0);
}

std::string repeated(const char* piece, int count) {
    std::string out;
    for (int i = 0; i < count; ++i) out += piece;
    return out;
}

TEST(CompilerDriver, NestingLimit) {
    auto deepest = compilePattern(repeated("(", 999) + "a" + repeated(")", 999));
    ASSERT_EQ(deepest.status, olkResultOk);
    EXPECT_EQ(deepest.header().captureSlotCount, 1000);

    auto tooDeep = compilePattern(repeated("(?:", 1000) + "a" + repeated(")", 1000));
    EXPECT_EQ(tooDeep.status, olkResultRegExpGroup);
    EXPECT_EQ(tooDeep.errorOffset, 999 * 3);
}

// The capture-slot count comes from the structure check; a "(" that the
// compile reads as part of a comment is no group there either.
TEST(CompilerDriver, CaptureSlotsCountTheGroupsTheCompileReads) {
    struct Case {
        const char* pattern;
        const char* options;
        int32_t slots;
    };
    for (const Case& c : {Case{"(?(?x)(?=a)#(\n#)\n)", nullptr, 1}, Case{"(?x)(?(?=a)#(\n)(b)", nullptr, 2},
                          Case{"(?(?=a)(?#(c)b)", nullptr, 1}}) {
        SCOPED_TRACE(c.pattern);
        auto compiled = compilePattern(c.pattern, c.options);
        ASSERT_EQ(compiled.status, olkResultOk);
        EXPECT_EQ(compiled.header().captureSlotCount, c.slots);
    }
}

TEST(CompilerDriver, GroupLimits) {
    auto captures = compilePattern(repeated("(a)", 999));
    ASSERT_EQ(captures.status, olkResultOk);
    EXPECT_EQ(captures.header().captureSlotCount, 1000);

    auto tooManyCaptures = compilePattern(repeated("(a)", 1000));
    EXPECT_EQ(tooManyCaptures.status, olkResultRegExpGroup);
    EXPECT_EQ(tooManyCaptures.errorOffset, 999 * 3);

    // Groups that produce a group node share one numbering, capturing or not.
    auto mixed = compilePattern(repeated("(a)", 500) + repeated("(?:a|b)", 500));
    EXPECT_EQ(mixed.status, olkResultRegExpGroup);
    EXPECT_EQ(mixed.errorOffset, 500 * 3 + 499 * 7);

    // Unwrapped groups give their number back.
    auto unwrapped = compilePattern(repeated("(?:ab)", 1200) + repeated("(a)", 999));
    EXPECT_EQ(unwrapped.status, olkResultOk);
}

}  // namespace
