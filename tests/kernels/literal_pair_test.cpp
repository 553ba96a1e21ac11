// The two-byte literal screen, case-blind and exact, both implementations,
// against the scalar model: folding edges, every length and alignment near
// the block sizes, long literals, and guard pages on both sides of text and
// literal.
#include "kernels/literal_pair.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kernels/literal_model.h"
#include "support/guarded_buffer.h"
#include "support/isa_scope.h"

namespace {

namespace kernels = olk::kernels;
using olktest::GuardedBuffer;
using Search = int32_t (*)(const uint8_t* text, int32_t n, const uint8_t* literal, int32_t m);

// A search that prepares its literal first, as a caller does once.
template <class Form, void (*Prepare)(const uint8_t*, int32_t, Form*),
          int32_t (*Find)(const uint8_t*, int32_t, const Form&, const uint8_t*)>
int32_t prepareAndFind(const uint8_t* text, int32_t n, const uint8_t* literal, int32_t m) {
    Form prepared;
    Prepare(literal, m, &prepared);
    return Find(text, n, prepared, literal);
}

struct Implementation {
    const char* name;
    bool caseBlind;
    Search first;
    Search last;
};

using kernels::CaseBlindLiteral;
using kernels::ExactLiteral;
using kernels::prepareCaseBlindLiteral;
using kernels::prepareExactLiteral;
// Both comparisons of every implementation this processor can run.
const std::vector<Implementation>& implementations() {
    static const std::vector<Implementation> all = [] {
        std::vector<Implementation> list;
        for (olktest::Isa isa : olktest::runnableIsas()) {
            if (isa == olktest::Isa::Avx2) {
                list.push_back(
                    {"avx2 case-blind", true,
                     prepareAndFind<CaseBlindLiteral, prepareCaseBlindLiteral, kernels::avx2::findCaseBlind>,
                     prepareAndFind<CaseBlindLiteral, prepareCaseBlindLiteral, kernels::avx2::findCaseBlindReverse>});
                list.push_back({"avx2 exact", false,
                                prepareAndFind<ExactLiteral, prepareExactLiteral, kernels::avx2::findExact>,
                                prepareAndFind<ExactLiteral, prepareExactLiteral, kernels::avx2::findExactReverse>});
            } else {
                list.push_back(
                    {"portable case-blind", true,
                     prepareAndFind<CaseBlindLiteral, prepareCaseBlindLiteral, kernels::portable::findCaseBlind>,
                     prepareAndFind<CaseBlindLiteral, prepareCaseBlindLiteral,
                                    kernels::portable::findCaseBlindReverse>});
                list.push_back(
                    {"portable exact", false,
                     prepareAndFind<ExactLiteral, prepareExactLiteral, kernels::portable::findExact>,
                     prepareAndFind<ExactLiteral, prepareExactLiteral, kernels::portable::findExactReverse>});
            }
        }
        return list;
    }();
    return all;
}

// Every implementation finds what the model finds, in both directions.
::testing::AssertionResult agreesWithModel(const uint8_t* text, int32_t n, const uint8_t* literal, int32_t m) {
    for (const Implementation& impl : implementations()) {
        const int32_t first = olktest::modelFindFirst(text, n, literal, m, impl.caseBlind);
        const int32_t last = olktest::modelFindLast(text, n, literal, m, impl.caseBlind);
        const int32_t gotFirst = impl.first(text, n, literal, m);
        const int32_t gotLast = impl.last(text, n, literal, m);
        if (gotFirst != first || gotLast != last)
            return ::testing::AssertionFailure() << impl.name << ": first " << gotFirst << " (model " << first
                                                 << "), last " << gotLast << " (model " << last << ")";
    }
    return ::testing::AssertionSuccess();
}

TEST(LiteralPair, Cases) {
    struct Case {
        std::string text, literal;
        int32_t caseBlindFirst, caseBlindLast, exactFirst, exactLast;
    };
    const Case cases[] = {
        {"Sherlock HOLMES met sherlock holmes", "SHERLOCK holmes", 0, 20, -1, -1},
        {"Sherlock HOLMEZ met sherlock holmez", "sherlock holmes", -1, -1, -1, -1},
        {"Sherlock HOLMES, then sherlock holmes", "sherlock holmes", 0, 22, 22, 22},
        {"aaaa", "aaa", 0, 1, 0, 1},
        {"AaAa", "aAa", 0, 1, 1, 1},
        {"aaa", "aaaa", -1, -1, -1, -1},
        {"", "a", -1, -1, -1, -1},
        {"x@y`z", "`", 3, 3, 3, 3},
        {"x@y`z", "@", 1, 1, 1, 1},
        {"[{]}", "{", 1, 1, 1, 1},
        {"\xC1\xE1", "\xE1", 1, 1, 1, 1},
        {"ab_AB", "Ab", 0, 3, -1, -1},
        {"0123456789abcdefghijklmnopqrstuvwxyz0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ", "9aBc", 9, 45, -1, -1},
    };
    for (const Case& c : cases) {
        const auto text = olktest::bytesOf(c.text), literal = olktest::bytesOf(c.literal);
        const int32_t n = int32_t(text.size()), m = int32_t(literal.size());
        for (const Implementation& impl : implementations()) {
            EXPECT_EQ(impl.first(text.data(), n, literal.data(), m), impl.caseBlind ? c.caseBlindFirst : c.exactFirst)
                << impl.name << " '" << c.literal << "' in '" << c.text << "'";
            EXPECT_EQ(impl.last(text.data(), n, literal.data(), m), impl.caseBlind ? c.caseBlindLast : c.exactLast)
                << impl.name << " '" << c.literal << "' in '" << c.text << "'";
        }
    }
}

// Only 'a'..'z' and 'A'..'Z' meet their other case: every byte value as the
// literal's byte against every byte value as the text's, in the short path
// and in the vector path.
TEST(LiteralPair, FoldsOnlyAsciiLetters) {
    for (int x = 0; x < 256; ++x) {
        for (int y = 0; y < 256; ++y) {
            for (int32_t m : {1, 3}) {
                const std::vector<uint8_t> literal(static_cast<size_t>(m), uint8_t(x));
                for (int32_t n : {m, 40}) {
                    const std::vector<uint8_t> text(static_cast<size_t>(n), uint8_t(y));
                    ASSERT_TRUE(agreesWithModel(text.data(), n, literal.data(), m))
                        << "literal byte " << x << " text byte " << y;
                }
            }
        }
    }
}

std::vector<int32_t> textLengths() {
    std::vector<int32_t> lengths;
    for (int32_t n = 0; n <= 300; ++n) lengths.push_back(n);
    for (int32_t n : {511, 512, 513, 1000, 4097}) lengths.push_back(n);
    return lengths;
}

// Texts of the literal's own bytes with a copy or a near miss at the first
// possible place, the last, or anywhere.
void fillWithPlants(uint8_t* text, int32_t n, const uint8_t* literal, int32_t m, std::mt19937& rng) {
    olktest::fillConfusable(text, n, literal, m, rng);
    if (n < m) return;
    const int32_t places[] = {0, n - m, int32_t(rng() % uint32_t(n - m + 1))};
    const int kinds = int(rng() % 4);
    for (int k = 0; k < kinds; ++k)
        olktest::plant(text, places[rng() % 3], literal, m, olktest::Plant(rng() % olktest::kPlantKinds), rng);
}

TEST(LiteralPair, MatchesModelAtEveryLengthAndAlignment) {
    std::mt19937 rng(11);
    olktest::Arena textArena(5000), literalArena(256);
    const std::string literals[] = {"q",
                                    "zZ",
                                    "k@x",
                                    "holmes",
                                    "Sher[ock",
                                    "sherlock holmes",
                                    "0123456789abcdef",
                                    "watson`and{holmes",
                                    "the quick brown fox jumps over",
                                    "a quick brown fox jumps over the lazy dog"};
    for (const std::string& word : literals) {
        const int32_t m = int32_t(word.size());
        for (int32_t n : textLengths()) {
            for (size_t alignment = 0; alignment < 64; ++alignment) {
                uint8_t* literal = literalArena.at((alignment * 7) % 64);
                std::copy(word.begin(), word.end(), literal);
                uint8_t* text = textArena.at(alignment);
                fillWithPlants(text, n, literal, m, rng);
                ASSERT_TRUE(agreesWithModel(text, n, literal, m))
                    << "'" << word << "' n " << n << " alignment " << alignment;
            }
        }
    }
}

// Literals of every length from 1 to 40, 64 and 200 bytes, random bytes of
// any value, over texts of every length up to 300 bytes, each with a copy
// of the literal, in another case, at a random place and near misses
// around it.
TEST(LiteralPair, MatchesModelForEveryLiteralLength) {
    std::mt19937 rng(12);
    std::vector<int32_t> literalLengths;
    for (int32_t m = 1; m <= 40; ++m) literalLengths.push_back(m);
    literalLengths.insert(literalLengths.end(), {64, 200});
    olktest::Arena textArena(600), literalArena(256);
    for (int32_t m : literalLengths) {
        for (int32_t n = 0; n <= 300; ++n) {
            for (size_t trial = 0; trial < 8; ++trial) {
                const size_t alignment = (size_t(n + m) + trial * 8) % 64;
                uint8_t* literal = literalArena.at(alignment);
                for (int32_t i = 0; i < m; ++i) literal[i] = uint8_t(rng() % 4 ? 'A' + rng() % 58 : rng());
                uint8_t* text = textArena.at(63 - alignment);
                fillWithPlants(text, n, literal, m, rng);
                if (n >= m)
                    olktest::plant(text, rng() % uint32_t(n - m + 1), literal, m,
                                   trial % 2 ? olktest::Plant::Copy : olktest::Plant::CaseVariant, rng);
                ASSERT_TRUE(agreesWithModel(text, n, literal, m)) << "m " << m << " n " << n;
            }
        }
    }
}

// Text and literal against inaccessible pages: any read before the first or
// past the last byte of either faults.
TEST(LiteralPair, ReadsNothingOutsideTextOrLiteral) {
    constexpr int32_t kMax = 300;
    std::mt19937 rng(13);
    using Placement = GuardedBuffer::Placement;
    for (Placement placement : {Placement::AgainstEnd, Placement::AgainstStart}) {
        GuardedBuffer textBuffer(kMax, placement), literalBuffer(kMax, placement);
        for (int32_t m : {1, 2, 3, 7, 16, 31, 32, 33, 40, 64, 200}) {
            uint8_t* literal =
                placement == Placement::AgainstEnd ? literalBuffer.data() + kMax - m : literalBuffer.data();
            for (int32_t i = 0; i < m; ++i) literal[i] = uint8_t('a' + rng() % 26);
            for (int32_t n = 0; n <= kMax; ++n) {
                uint8_t* text = placement == Placement::AgainstEnd ? textBuffer.data() + kMax - n : textBuffer.data();
                fillWithPlants(text, n, literal, m, rng);
                ASSERT_TRUE(agreesWithModel(text, n, literal, m)) << "m " << m << " n " << n;
            }
        }
    }
}

// A text of INT32_MAX bytes: positions near the top of the index range are
// counted without overflow (the first occurrence lies near the start, the
// last near the end, so little of the text is read).
TEST(LiteralPair, SearchesATextOfTheLargestLength) {
    olktest::LongestText text;
    ASSERT_NE(text.data(), nullptr);
    const auto literal = olktest::bytesOf("Needle in a haystack");
    const int32_t m = int32_t(literal.size()), n = olktest::LongestText::kLength;
    std::copy(literal.begin(), literal.end(), text.data() + 5);
    std::copy(literal.begin(), literal.end(), text.data() + n - m - 3);
    for (const Implementation& impl : implementations()) {
        EXPECT_EQ(impl.first(text.data(), n, literal.data(), m), 5) << impl.name;
        EXPECT_EQ(impl.last(text.data(), n, literal.data(), m), n - m - 3) << impl.name;
    }
}

TEST(LiteralPair, PreparedFormScreensTwoBytesOfTheLiteral) {
    std::mt19937 rng(14);
    for (int32_t m = 1; m <= 300; ++m) {
        std::vector<uint8_t> literal(static_cast<size_t>(m));
        for (uint8_t& b : literal) b = uint8_t(rng());
        CaseBlindLiteral caseBlind;
        ExactLiteral exact;
        prepareCaseBlindLiteral(literal.data(), m, &caseBlind);
        prepareExactLiteral(literal.data(), m, &exact);
        for (const kernels::LiteralPair* prepared :
             {static_cast<const kernels::LiteralPair*>(&caseBlind), static_cast<const kernels::LiteralPair*>(&exact)}) {
            ASSERT_EQ(prepared->length, m);
            for (int k = 0; k < 2; ++k) {
                ASSERT_GE(prepared->offset[k], 0);
                ASSERT_LT(prepared->offset[k], m);
            }
            if (m > 1) EXPECT_NE(prepared->offset[0], prepared->offset[1]) << "m " << m;
        }
    }
    // The rare 'z' and 'k' are screened, not the frequent 'e' and space.
    const auto word = olktest::bytesOf("see the zebra keep");
    CaseBlindLiteral prepared;
    prepareCaseBlindLiteral(word.data(), int32_t(word.size()), &prepared);
    EXPECT_EQ(prepared.offset[0], 8);
    EXPECT_EQ(prepared.offset[1], 14);
}

}  // namespace
