// The core library actually loaded: the stand-in answers from the processor,
// the no-feature core (OLKCH_EXPECT_CORE=nofeature) reports nothing.
#include <gtest/gtest.h>

#include <cpuid.h>

#include <cstdlib>
#include <cstring>

#include "core_services.h"

namespace {

// Anything but the exact value "nofeature", an unset variable included, selects the expectations
// for the core that answers from the processor; the null test must come first because strcmp
// cannot take the null that getenv returns.
bool expectNoFeatureCore() {
    const char* expected = std::getenv("OLKCH_EXPECT_CORE");
    return expected != nullptr && std::strcmp(expected, "nofeature") == 0;
}

TEST(CoreLibrary, FeatureAnswerMatchesTheLoadedCore) {
    unsigned eax, ebx, ecx, edx;
    // The assertion is fatal because the registers stay uninitialised when the processor lacks
    // CPUID leaf 1.
    ASSERT_TRUE(__get_cpuid(1, &eax, &ebx, &ecx, &edx));
    const bool sse42 = (ecx & bit_SSE4_2) != 0;
    if (expectNoFeatureCore())
        EXPECT_EQ(ownGetFeature(olk::kFeatureSse42), 0);
    else
        EXPECT_EQ(ownGetFeature(olk::kFeatureSse42) != 0, sse42);
    EXPECT_EQ(ownGetFeature(0x1), 0) << "unknown feature bits are never reported present";
}

TEST(CoreLibrary, CacheSizeQuery) {
    // The -1 lets the no-feature branch prove that a failing query leaves its output alone.
    int32_t size = -1;
    int32_t status = olkGetMaxCacheSizeB(&size);
    if (expectNoFeatureCore()) {
        EXPECT_NE(status, 0);
        EXPECT_EQ(size, -1);
    } else {
        ASSERT_EQ(status, 0);
        EXPECT_GE(size, 32 * 1024);
    }
}

}  // namespace
