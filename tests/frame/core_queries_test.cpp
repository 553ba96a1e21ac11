// When the library asks the core library: this program defines the two core
// queries itself, so the library objects linked into it call these recording
// versions instead of the loaded core.  The feature answer decides only
// between the kernels of a processor without AVX2: the set searches ask for
// it for sets of up to 80 bytes and the set trims on every call, but the
// first answer is kept for the rest of the process.  With AVX2 the set
// kernels need no answer.  The block engine asks for the cache size on
// every call of a length that could stream past the caches.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "block/block.h"
#include "core_services.h"
#include "exports.h"
#include "support/isa_scope.h"

namespace {

struct RecordingCore {
    int featureCalls = 0;
    uint64_t lastMask = 0;
    int32_t featureAnswer = 1;
    int cacheCalls = 0;
    int32_t cacheStatus = 0;
    int32_t cacheSize = 8 * 1024 * 1024;
};

RecordingCore core;

// A fresh core, and the library's kept answer forgotten as in a new process.
void resetCore(int32_t featureAnswer = 1) {
    core = RecordingCore{};
    olk::core_detail::packedCompareAnswer.store(olk::core_detail::kNotAsked);
    core.featureAnswer = featureAnswer;
}

}  // namespace

extern "C" int32_t ownGetFeature(uint64_t mask) {
    ++core.featureCalls;
    core.lastMask = mask;
    return core.featureAnswer;
}

extern "C" int32_t olkGetMaxCacheSizeB(int32_t* size) {
    ++core.cacheCalls;
    if (core.cacheStatus != 0) return core.cacheStatus;
    *size = core.cacheSize;
    return 0;
}

namespace {

using SetSearch = OlkResult (*)(const uint8_t*, int32_t, const uint8_t*, int32_t, int32_t*);
using SetTrim = OlkResult (*)(const uint8_t*, int32_t, const uint8_t*, int32_t, uint8_t*, int32_t*);

constexpr SetSearch kSearches[] = {olk::olksFindCAny_8u, olk::olksFindRevCAny_8u};
constexpr SetTrim kTrims[] = {olk::olksTrimCAny_8u, olk::olksTrimStartCAny_8u, olk::olksTrimEndCAny_8u};

// The set holds the bytes 1, 2, 3, ..., so it reaches 'a' from 97 bytes on.
struct SetFixture {
    std::vector<uint8_t> src = std::vector<uint8_t>(40, 'a');
    std::vector<uint8_t> set = std::vector<uint8_t>(200);
    SetFixture() {
        for (size_t i = 0; i < set.size(); ++i) set[i] = uint8_t(i + 1);
    }
    void search(int32_t srcLen, int32_t setLen) const {
        for (SetSearch search : kSearches) {
            int32_t index = -2;
            ASSERT_EQ(search(src.data(), srcLen, set.data(), setLen, &index), olkResultOk);
            const bool found = srcLen > 0 && setLen >= 'a';
            const bool forward = search == olk::olksFindCAny_8u;
            EXPECT_EQ(index, !found ? -1 : forward ? 0 : srcLen - 1) << "set " << setLen;
        }
    }
    void trim(int32_t setLen) const {
        const uint8_t text[] = {1, 'a', 2};
        uint8_t dst[3];
        for (SetTrim trim : kTrims) {
            int32_t dstLen = -1;
            ASSERT_EQ(trim(text, 3, set.data(), setLen, dst, &dstLen), olkResultOk);
            const auto inSet = [&](uint8_t byte) { return std::count(set.begin(), set.begin() + setLen, byte) > 0; };
            int32_t start = 0, end = 3;
            if (trim != olk::olksTrimEndCAny_8u)
                while (start < 3 && inSet(text[start])) ++start;
            if (trim != olk::olksTrimStartCAny_8u)
                while (end > start && inSet(text[end - 1])) --end;
            EXPECT_EQ(dstLen, end - start) << "set " << setLen;
        }
    }
};

TEST(CoreQueries, WithoutAvx2TheFeatureIsAskedOncePerProcess) {
    olktest::IsaScope portable(olktest::Isa::Portable);
    resetCore();
    const SetFixture fixture;
    int32_t index = 0;
    EXPECT_EQ(olk::olksFindCAny_8u(nullptr, 4, fixture.set.data(), 4, &index), olkResultNullPtr);
    EXPECT_EQ(olk::olksFindRevCAny_8u(fixture.src.data(), -1, fixture.set.data(), 4, &index), olkResultNegativeLength);
    EXPECT_EQ(core.featureCalls, 0) << "a failed check asks nothing";
    fixture.search(40, 81);
    fixture.search(40, 200);
    EXPECT_EQ(core.featureCalls, 0) << "no packed kernel serves a set of more than 80 bytes";
    fixture.search(40, 80);
    EXPECT_EQ(core.featureCalls, 1);
    EXPECT_EQ(core.lastMask, olk::kFeatureSse42);
    for (int32_t setLen : {0, 1, 16, 17, 64, 80, 81, 200}) {
        fixture.search(40, setLen);
        fixture.search(0, setLen);
        fixture.trim(setLen);
    }
    EXPECT_EQ(core.featureCalls, 1) << "the first answer is kept";
}

TEST(CoreQueries, TheFirstSetTrimAsksTheFeature) {
    olktest::IsaScope portable(olktest::Isa::Portable);
    resetCore();
    const SetFixture fixture;
    fixture.trim(1);
    EXPECT_EQ(core.featureCalls, 1);
    fixture.trim(0);
    fixture.search(40, 16);
    EXPECT_EQ(core.featureCalls, 1);
}

// A core that reports no feature gives the same results through the general
// paths, and is not asked again either.
TEST(CoreQueries, ANoFeatureAnswerIsKeptToo) {
    olktest::IsaScope portable(olktest::Isa::Portable);
    resetCore(0);
    const SetFixture fixture;
    for (int32_t setLen : {0, 1, 16, 17, 64, 80, 81, 200}) {
        fixture.search(40, setLen);
        fixture.trim(setLen);
    }
    EXPECT_EQ(core.featureCalls, 1);
}

// With AVX2 only the set searches of short sources (up to 128 bytes) with
// sets of 4 to 80 bytes that are not compared directly (up to 8 bytes in a
// source of up to 64) may use a packed kernel; nothing else asks.
TEST(CoreQueries, WithAvx2OnlyShortSetSearchesAsk) {
    if (!olk::kernels::processorSupports(olktest::Isa::Avx2)) GTEST_SKIP() << "no AVX2 here";
    olktest::IsaScope avx2(olktest::Isa::Avx2);
    for (int32_t answer : {1, 0}) {
        resetCore(answer);
        const SetFixture fixture;
        for (int32_t setLen : {0, 1, 3, 8, 81, 200}) {
            fixture.search(40, setLen);
            fixture.search(0, setLen);
            fixture.trim(setLen);
        }
        for (int32_t setLen : {4, 16, 17, 64, 80, 81, 200}) fixture.trim(setLen);
        EXPECT_EQ(core.featureCalls, 0);
        fixture.search(40, 9);
        fixture.search(40, 80);
        EXPECT_EQ(core.featureCalls, 1);
        EXPECT_EQ(core.lastMask, olk::kFeatureSse42);
    }
}

TEST(CoreQueries, SingleByteTrimmingNeedsNoFeature) {
    resetCore();
    const uint8_t src[] = {' ', 'a', ' '};
    uint8_t dst[3];
    int32_t len = 3;
    uint8_t buffer[] = {' ', 'a', ' '};
    ASSERT_EQ(olk::olksTrimC_8u_I(buffer, &len, ' '), olkResultOk);
    ASSERT_EQ(olk::olksTrimC_8u(src, 3, ' ', dst, &len), olkResultOk);
    EXPECT_EQ(core.featureCalls, 0);
}

// The cache size decides only between strategies; each qualifying call asks
// anew, a failing query falls back silently, and the bytes always arrive.
TEST(CoreQueries, BlockEngineAsksForTheCacheSizeOnlyForStreamingLengths) {
    constexpr int32_t kCopyLimit = 4194304, kFillLimit = 2097152;
    std::vector<uint8_t> src(kCopyLimit + 1), dst(kCopyLimit + 1);
    for (size_t i = 0; i < src.size(); ++i) src[i] = uint8_t(i * 131 + 7);
    struct Case {
        int32_t len;
        int expectedCalls;
    };
    for (int32_t status : {0, 1}) {
        for (const Case& c : {Case{kCopyLimit, 0}, Case{kCopyLimit + 1, 1}}) {
            resetCore();
            core.cacheStatus = status;
            std::fill(dst.begin(), dst.end(), 0);
            ASSERT_EQ(olk::ownBlockCopy(src.data(), dst.data(), c.len), olkResultOk);
            EXPECT_EQ(core.cacheCalls, c.expectedCalls) << "copy of " << c.len;
            EXPECT_TRUE(std::equal(src.begin(), src.begin() + c.len, dst.begin())) << "copy of " << c.len;
        }
        for (const Case& c : {Case{kFillLimit, 0}, Case{kFillLimit + 1, 1}}) {
            resetCore();
            core.cacheStatus = status;
            core.cacheSize = 1024 * 1024;
            ASSERT_EQ(olk::ownBlockFill(0x5A, dst.data(), c.len), olkResultOk);
            EXPECT_EQ(core.cacheCalls, c.expectedCalls) << "fill of " << c.len;
            EXPECT_EQ(std::count(dst.begin(), dst.begin() + c.len, 0x5A), c.len) << "fill of " << c.len;
        }
    }
    resetCore();
    ASSERT_EQ(olk::ownBlockMove(src.data() + 1, src.data(), kCopyLimit), olkResultOk);
    ASSERT_EQ(olk::ownBlockCopy(src.data(), dst.data(), 100000), olkResultOk);
    EXPECT_EQ(core.cacheCalls, 0) << "moves and cached-size copies never ask";
    EXPECT_EQ(core.featureCalls, 0);
}

}  // namespace
