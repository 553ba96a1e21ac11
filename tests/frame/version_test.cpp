/*
 * Checks the version record against itself: repeated calls must return the same pointer, the name
 * and version texts must equal what is rebuilt from the code and number fields, and the build date
 * must parse in full.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "olkch.h"

namespace {

TEST(Version, SameRecordOnEveryCall) {
    const OlkVersionInfo* v = olkchGetLibVersion();
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v, olkchGetLibVersion());
}

TEST(Version, TextsAgreeWithTheNumbers) {
    const OlkVersionInfo* v = olkchGetLibVersion();
    EXPECT_TRUE(std::isalpha(static_cast<unsigned char>(v->targetCode[0])));
    EXPECT_TRUE(std::isdigit(static_cast<unsigned char>(v->targetCode[1])));
    EXPECT_EQ(v->targetCode[2], 0);
    EXPECT_EQ(v->targetCode[3], 0);

    EXPECT_EQ(std::string(v->name), std::string("olkCH AVX2 (") + v->targetCode[0] + v->targetCode[1] + ")");

    char expected[96];
    std::snprintf(expected, sizeof expected, "%d.%d.%d (r0x%x)", v->major, v->minor, v->micro, v->revision);
    EXPECT_STREQ(v->version, expected);
}

TEST(Version, BuildDateReadsMonthDayYear) {
    const OlkVersionInfo* v = olkchGetLibVersion();
    char month[4] = {};
    int day = 0, year = 0, consumed = 0;
    // The %n stores how many characters were read and is not part of the returned 3; comparing it
    // with the string length rejects trailing text.
    ASSERT_EQ(std::sscanf(v->buildDate, "%3s %d %d%n", month, &day, &year, &consumed), 3) << v->buildDate;
    EXPECT_EQ(static_cast<size_t>(consumed), std::strlen(v->buildDate));
    EXPECT_NE(std::strstr("JanFebMarAprMayJunJulAugSepOctNovDec", month), nullptr) << month;
    EXPECT_GE(day, 1);
    EXPECT_LE(day, 31);
    // Index 4 follows a three-letter month and one space, so it is '0' in "Jan 05 2020" but not in
    // "Jan 5 2020".
    EXPECT_EQ(v->buildDate[4] == '0', false) << "no leading zero in the day";
    EXPECT_GE(year, 1970);
}

}  // namespace
