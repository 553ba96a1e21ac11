// Giving back the last character or cluster of a run must agree with
// walking the run forward from its start, for every byte string built from
// lead, continuation, ASCII and invalid bytes.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "pattern/matcher/elements.h"

namespace olktest {
namespace {

// Boundaries of the characters of [start, end) walked forward.
std::vector<int32_t> forwardBoundaries(const uint8_t* text, int32_t start, int32_t end) {
    std::vector<int32_t> boundaries{start};
    for (int32_t p = start; p < end;) {
        p += olk::utf::sequenceLength(text + p, end - p);
        boundaries.push_back(p);
    }
    return boundaries;
}

TEST(PreviousCharLength, AgreesWithTheForwardWalkOverEveryShortString) {
    const uint8_t alphabet[] = {'a', 0x80, 0x90, 0xC3, 0xE2, 0xF0, 0xF4, 0xF8, 0xFF};
    constexpr int kAlphabet = sizeof(alphabet);
    constexpr int kLength = 6;
    uint8_t text[kLength];
    int32_t total = 1;
    for (int i = 0; i < kLength; ++i) total *= kAlphabet;
    for (int32_t n = 0; n < total; ++n) {
        int32_t digits = n;
        for (int i = 0; i < kLength; ++i, digits /= kAlphabet) text[i] = alphabet[digits % kAlphabet];
        for (int32_t start = 0; start < 3; ++start) {
            const std::vector<int32_t> b = forwardBoundaries(text, start, kLength);
            for (size_t k = 1; k < b.size(); ++k) {
                const int32_t got = olk::previousCharLength(text + start, text + b[k], text + kLength);
                ASSERT_EQ(got, b[k] - b[k - 1]) << "string " << n << " start " << start << " end " << b[k];
            }
        }
    }
}

TEST(PreviousCharLength, ReadsNothingOutsideTheRunAndTheSubject) {
    // A four-byte sequence whose last continuation byte is the subject's end.
    const uint8_t text[] = {0xF0, 0x9F, 0x98, 0x80};
    EXPECT_EQ(olk::previousCharLength(text, text + 4, text + 4), 4);
    EXPECT_EQ(olk::previousCharLength(text + 2, text + 4, text + 4), 1);
    // A five-byte form is five malformed bytes.
    const uint8_t fiveBytes[] = {0xF8, 0x88, 0x80, 0x80, 0x80};
    EXPECT_EQ(olk::previousCharLength(fiveBytes, fiveBytes + 5, fiveBytes + 5), 1);
}

// Characters that start clusters and marks that extend them.
struct Piece {
    const char* bytes;
    bool mark;
};

TEST(PreviousClusterLength, AgreesWithTheForwardWalkOverRunsOfClusters) {
    const Piece pieces[] = {{"e", false}, {"\xCC\x81", true}, {"\xC3\xA9", false}, {"\xE2\x83\x9D", true}};
    constexpr int kPieces = 4;
    constexpr int kCount = 6;
    int32_t total = 1;
    for (int i = 0; i < kCount; ++i) total *= kPieces;
    for (int32_t n = 0; n < total; ++n) {
        std::vector<uint8_t> text;
        int32_t digits = n;
        for (int i = 0; i < kCount; ++i, digits /= kPieces)
            for (const char* p = pieces[digits % kPieces].bytes; *p != 0; ++p) text.push_back(static_cast<uint8_t>(*p));
        const auto length = static_cast<int32_t>(text.size());
        const uint8_t* t = text.data();
        std::vector<int32_t> boundaries{0};
        for (int32_t p = 0; p < length;) {
            const int32_t cluster = olk::clusterLength(t + p, length - p);
            if (cluster == 0) break;
            p += cluster;
            boundaries.push_back(p);
        }
        for (size_t k = 1; k < boundaries.size(); ++k) {
            const int32_t got = olk::previousClusterLength(t, t + boundaries[k], t + length);
            ASSERT_EQ(got, boundaries[k] - boundaries[k - 1]) << "string " << n << " end " << boundaries[k];
        }
    }
}

}  // namespace
}  // namespace olktest
