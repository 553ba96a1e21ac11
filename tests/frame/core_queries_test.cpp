// When the library asks the core library: this program defines the two core
// queries itself, so the library objects linked into it call these recording
// versions instead of the loaded core.  The set searches ask for the
// packed-compare feature only for sets of up to 80 bytes, the set trims on
// every call, and the block engine asks for the cache size only for the
// lengths that could stream past the caches.  No answer is kept between
// calls.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "block.h"
#include "core_services.h"
#include "exports.h"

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

void resetCore(int32_t featureAnswer = 1) {
    core = RecordingCore{};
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

TEST(CoreQueries, SetSearchAsksOnlyForSetsOfUpTo80Bytes) {
    struct Case {
        int32_t srcLen, setLen;
        int expectedCalls;
    };
    const Case cases[] = {{40, 0, 1}, {40, 1, 1}, {0, 16, 1}, {40, 80, 1}, {40, 81, 0}, {40, 200, 0}};
    // The set holds the bytes 1, 2, 3, ..., so it reaches 'a' from 97 bytes on.
    const std::vector<uint8_t> src(40, 'a');
    std::vector<uint8_t> set(200);
    for (size_t i = 0; i < set.size(); ++i) set[i] = uint8_t(i + 1);
    for (SetSearch search : {olk::olksFindCAny_8u, olk::olksFindRevCAny_8u}) {
        const bool forward = search == olk::olksFindCAny_8u;
        for (int32_t answer : {1, 0}) {
            for (const Case& c : cases) {
                resetCore(answer);
                int32_t index = -2;
                ASSERT_EQ(search(src.data(), c.srcLen, set.data(), c.setLen, &index), olkResultOk);
                EXPECT_EQ(core.featureCalls, c.expectedCalls) << "set " << c.setLen << " answer " << answer;
                if (core.featureCalls > 0) EXPECT_EQ(core.lastMask, olk::kFeatureSse42);
                const bool found = c.srcLen > 0 && c.setLen >= 'a';
                EXPECT_EQ(index, !found ? -1 : forward ? 0 : c.srcLen - 1) << "set " << c.setLen;
            }
        }
    }
    resetCore();
    int32_t index = 0;
    EXPECT_EQ(olk::olksFindCAny_8u(nullptr, 4, set.data(), 4, &index), olkResultNullPtr);
    EXPECT_EQ(olk::olksFindRevCAny_8u(src.data(), -1, set.data(), 4, &index), olkResultNegativeLength);
    EXPECT_EQ(core.featureCalls, 0) << "a failed check asks nothing";
}

TEST(CoreQueries, SetTrimsAskOnEveryCall) {
    const uint8_t src[] = {' ', 'a', ' '};
    const uint8_t set[] = {' '};
    uint8_t dst[3];
    for (SetTrim trim : {olk::olksTrimCAny_8u, olk::olksTrimStartCAny_8u, olk::olksTrimEndCAny_8u}) {
        for (int32_t answer : {1, 0}) {
            resetCore(answer);
            int32_t dstLen = -1;
            ASSERT_EQ(trim(src, 3, set, 1, dst, &dstLen), olkResultOk);
            ASSERT_EQ(trim(src, 0, set, 1, dst, &dstLen), olkResultOk);
            ASSERT_EQ(trim(src, 3, set, 0, dst, &dstLen), olkResultOk);
            EXPECT_EQ(core.featureCalls, 3) << "answer " << answer;
            EXPECT_EQ(core.lastMask, olk::kFeatureSse42);
        }
        resetCore();
        int32_t dstLen = -1;
        EXPECT_EQ(trim(src, -1, set, 1, dst, &dstLen), olkResultNegativeLength);
        EXPECT_EQ(core.featureCalls, 0) << "a failed check asks nothing";
    }
    resetCore();
    int32_t len = 3;
    uint8_t buffer[] = {' ', 'a', ' '};
    ASSERT_EQ(olk::olksTrimC_8u_I(buffer, &len, ' '), olkResultOk);
    ASSERT_EQ(olk::olksTrimC_8u(src, 3, ' ', dst, &len), olkResultOk);
    EXPECT_EQ(core.featureCalls, 0) << "single-byte trimming needs no feature";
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
