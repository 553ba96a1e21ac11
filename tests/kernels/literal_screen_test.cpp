// The multi-literal screen, both implementations, against a scalar model
// of the leftmost-first rule: literal sets of 1 to 64 literals with shared
// beginnings, prefixes of one another and duplicates, exact and case-blind
// literals, every text length near the block size and every alignment,
// every start position, and guard pages around text and literals.
#include "kernels/literal_screen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "kernels/literal_model.h"
#include "support/guarded_buffer.h"
#include "support/isa_scope.h"

namespace {

namespace kernels = olk::kernels;
using kernels::LiteralMatch;
using kernels::LiteralScreen;
using kernels::LiteralView;
using olktest::GuardedBuffer;
using Find = LiteralMatch (*)(const uint8_t*, int32_t, int32_t, const LiteralScreen&, const LiteralView*);

// The searches share one signature and take the same prepared LiteralScreen, so a form prepared
// once has to serve each implementation.
struct Implementation {
    const char* name;
    Find find;
};

// Every implementation this processor can run.
const std::vector<Implementation>& implementations() {
    // Built on the first call and then kept, because agreesWithModel asks for this list on each
    // comparison.
    static const std::vector<Implementation> all = [] {
        std::vector<Implementation> list;
        for (olktest::Isa isa : olktest::runnableIsas())
            list.push_back(isa == olktest::Isa::Avx2
                               ? Implementation{"avx2", kernels::avx2::findLeftmostLiteral}
                               : Implementation{"portable", kernels::portable::findLeftmostLiteral});
        return list;
    }();
    return all;
}

// The leftmost-first rule, position by position and literal by literal.
LiteralMatch modelFind(const uint8_t* text, int32_t n, int32_t from, const std::vector<LiteralView>& literals,
                       uint64_t caseBlind) {
    // Positions are the outer loop, so an earlier position beats a smaller index, and the index
    // decides only between literals that match at the same place. In "concatenate", {"cat", "at"}
    // gives {3, 0}, and swapping the two gives {3, 1}. The length test keeps modelOccursAt inside
    // the text, and bit i of caseBlind selects the comparison for literal i. With from equal to n
    // the loop does not run and the result is {-1, -1}.
    for (int32_t p = from; p < n; ++p)
        for (size_t i = 0; i < literals.size(); ++i)
            if (literals[i].length <= n - p &&
                olktest::modelOccursAt(text + p, literals[i].bytes, literals[i].length, caseBlind >> i & 1))
                return {p, int32_t(i)};
    return {-1, -1};
}

// A literal set whose bytes live in one buffer, so tests can place them.
class LiteralSet {
public:
    // The views are taken in a second loop, once storage_ has reached its final size, so they
    // point at buffers that no longer change.
    LiteralSet(const std::vector<std::string>& words, uint64_t caseBlind) : caseBlind_(caseBlind) {
        for (const std::string& w : words) storage_.push_back(olktest::bytesOf(w));
        for (const auto& bytes : storage_) views_.push_back({bytes.data(), int32_t(bytes.size())});
    }
    const std::vector<LiteralView>& views() const { return views_; }
    uint64_t caseBlind() const { return caseBlind_; }
    int32_t count() const { return int32_t(views_.size()); }

private:
    // Owns the bytes that views_ points to: the views are valid only while this object lives and
    // storage_ stays as constructed.
    std::vector<std::vector<uint8_t>> storage_;
    std::vector<LiteralView> views_;
    // Bit i makes literal i case-blind; a clear bit makes it exact.
    uint64_t caseBlind_;
};

// A refusal is recorded with EXPECT_TRUE because ASSERT_TRUE can only be used in a function
// returning void. Callers pass 1 to 64 literals, none of them empty, since other sets are refused.
LiteralScreen prepare(const std::vector<LiteralView>& literals, uint64_t caseBlind) {
    LiteralScreen screen;
    EXPECT_TRUE(kernels::prepareLiteralScreen(literals.data(), int32_t(literals.size()), caseBlind, &screen));
    return screen;
}

::testing::AssertionResult agreesWithModel(const uint8_t* text, int32_t n, int32_t from,
                                           const std::vector<LiteralView>& literals, uint64_t caseBlind,
                                           const LiteralScreen& screen) {
    const LiteralMatch expected = modelFind(text, n, from, literals, caseBlind);
    for (const Implementation& impl : implementations()) {
        const LiteralMatch got = impl.find(text, n, from, screen, literals.data());
        // On a miss only the position is compared, so an implementation may leave any value in
        // literal when it returns a position of -1.
        if (got.position != expected.position || (got.position >= 0 && got.literal != expected.literal))
            return ::testing::AssertionFailure() << impl.name << ": " << got.position << "/" << got.literal
                                                 << " (model " << expected.position << "/" << expected.literal << ")";
    }
    return ::testing::AssertionSuccess();
}

TEST(LiteralScreen, Cases) {
    struct Case {
        std::string text;
        std::vector<std::string> literals;
        uint64_t caseBlind;
        int32_t from, position, literal;
    };
    // Position and literal are the expected answer, and caseBlind is a bit mask over the literals.
    // In the first SHERLOCK row mask 2 sets only bit 1, so the exact "sherlock" fails and literal
    // 1 matches at 0. In "@`[{" both literals are case-blind, yet '@' must not pass for '`'
    // although they differ only in bit 0x20, so the answer is 1. The two "abcabc" misses start at
    // 4, where too few bytes remain, and at 6, the end of the text. In the last row literal 0 is
    // one byte longer than the text, so literal 1 wins.
    const Case cases[] = {
        {"concatenate", {"cat", "at"}, 0, 0, 3, 0},
        {"concatenate", {"at", "cat"}, 0, 0, 3, 1},
        {"ab", {"ab", "a"}, 0, 0, 0, 0},
        {"ab", {"a", "ab"}, 0, 0, 0, 0},
        {"xyxy", {"yx", "yx", "xy"}, 0, 1, 1, 0},
        {"abcabc", {"abc"}, 0, 1, 3, 0},
        {"abcabc", {"abc"}, 0, 4, -1, -1},
        {"abcabc", {"abc"}, 0, 6, -1, -1},
        {"SHERLOCK holmes", {"sherlock", "Sherlock"}, 2, 0, 0, 1},
        {"SHERLOCK holmes", {"holmes", "sherlock"}, 0, 0, 9, 0},
        {"Irene Adler and Sherlock Holmes", {"Sherlock", "Holmes", "Watson", "Irene", "Adler"}, 0, 0, 0, 3},
        {"Irene Adler and Sherlock Holmes", {"Sherlock", "Holmes", "Watson", "Irene", "Adler"}, 0, 1, 6, 4},
        {"@`[{", {"`", "{"}, 3, 0, 1, 0},
        {"\xC1\xE1", {"\xE1"}, 1, 0, 1, 0},
        {"", {"a"}, 0, 0, -1, -1},
        {"aaaaaaaaaaaa", {"aaaaaaaaaaaaa", "aaaaaaaaaaaa"}, 0, 0, 0, 1},
    };
    for (const Case& c : cases) {
        const LiteralSet set(c.literals, c.caseBlind);
        LiteralScreen screen;
        ASSERT_TRUE(kernels::prepareLiteralScreen(set.views().data(), set.count(), set.caseBlind(), &screen));
        const auto text = olktest::bytesOf(c.text);
        for (const Implementation& impl : implementations()) {
            const LiteralMatch m = impl.find(text.data(), int32_t(text.size()), c.from, screen, set.views().data());
            EXPECT_EQ(m.position, c.position) << impl.name << " in '" << c.text << "' from " << c.from;
            if (c.position >= 0) EXPECT_EQ(m.literal, c.literal) << impl.name << " in '" << c.text << "'";
        }
    }
}

TEST(LiteralScreen, RefusesSetsItCannotScreen) {
    // The words are equal and valid on their own, so only the count can explain why 65 are refused
    // while 64 pass.
    const std::vector<std::string> words(65, "word");
    const LiteralSet many(words, 0);
    LiteralScreen screen;
    EXPECT_FALSE(kernels::prepareLiteralScreen(many.views().data(), 65, 0, &screen));
    EXPECT_FALSE(kernels::prepareLiteralScreen(many.views().data(), 0, 0, &screen));
    EXPECT_TRUE(kernels::prepareLiteralScreen(many.views().data(), 64, ~uint64_t{0}, &screen));
    // One empty literal among valid ones is enough to have the whole set refused.
    const LiteralSet withEmpty({"a", "", "b"}, 0);
    EXPECT_FALSE(kernels::prepareLiteralScreen(withEmpty.views().data(), 3, 0, &screen));
}

// Every byte value as a literal's byte against every byte value in the
// text, through the fingerprint and through the prefix and the rest of a
// long literal, exact and case-blind.
TEST(LiteralScreen, FoldsOnlyAsciiLetters) {
    for (int x = 0; x < 256; ++x) {
        for (int32_t m : {1, 12}) {
            const std::vector<uint8_t> literal(static_cast<size_t>(m), uint8_t(x));
            // The same literal stands in the set twice, so the mask decides which index must
            // answer. For literal byte 'a' and text byte 'A', mask 0 finds nothing, mask 1 gives
            // literal 0 and mask 2 gives literal 1; when the bytes are equal, literal 0 wins under
            // all three masks.
            const std::vector<LiteralView> views{{literal.data(), m}, {literal.data(), m}};
            for (int y = 0; y < 256; ++y) {
                // A text of one repeated byte matches at position 0 or not at all, so a wrong
                // answer points at the byte comparison rather than at the position.
                const std::vector<uint8_t> text(40, uint8_t(y));
                for (uint64_t caseBlind : {0, 1, 2})
                    ASSERT_TRUE(agreesWithModel(text.data(), 40, 0, views, caseBlind, prepare(views, caseBlind)))
                        << "literal byte " << x << " text byte " << y << " m " << m;
            }
        }
    }
}

// ---- random sets ------------------------------------------------------------

// Literals over a small alphabet, so that they share beginnings, are
// prefixes of one another and repeat; a few long ones.
std::vector<std::string> randomWords(int32_t count, std::mt19937& rng) {
    // Five letters in both cases, then pairs of non-letters that differ only in bit 0x20 and must
    // stay distinct under case-blind comparison. The draw below uses sizeof minus one to leave out
    // the terminating zero.
    static const char kAlphabet[] = "abcdeABCDE@[`{\xC1\xE1";
    std::vector<std::string> words;
    for (int32_t i = 0; i < count; ++i) {
        const uint32_t r = rng() % 16;
        if (r == 0 && !words.empty()) {
            words.push_back(words[rng() % words.size()]);  // a duplicate
        } else if (r == 1 && !words.empty()) {
            const std::string& w = words[rng() % words.size()];
            // The length runs from 1 to the whole word, so the prefix is never empty, which would
            // get the set refused, but it can be another duplicate.
            words.push_back(w.substr(0, 1 + rng() % w.size()));  // a prefix of another
        } else {
            // A draw of 2 gives 40 to 209 bytes, 3 to 7 give 1 to 4, and 8 to 15 give 1 to 12.
            // Draws 0 and 1 get here only while there is no earlier word to reuse, and then give 1
            // to 4.
            const size_t length = r == 2 ? 40 + rng() % 170 : 1 + rng() % (r < 8 ? 4 : 12);
            std::string w;
            for (size_t k = 0; k < length; ++k) w += kAlphabet[rng() % (sizeof kAlphabet - 1)];
            words.push_back(w);
        }
    }
    return words;
}

uint64_t randomCaseBlindness(int32_t count, std::mt19937& rng) {
    // Shifting a 64-bit value by 64 is undefined, so a full set takes its own branch. For 5
    // literals the expression is 32 - 1 = 31, which is bits 0 to 4.
    const uint64_t all = count == 64 ? ~uint64_t{0} : (uint64_t{1} << count) - 1;
    switch (rng() % 3) {
        case 0:
            return 0;
        case 1:
            return all;
        default:
            // The generator yields 32 bits a call, so two draws fill the word; the mask then
            // clears the bits beyond the last literal.
            return (uint64_t{rng()} << 32 | rng()) & all;
    }
}

// Text of the literals' own bytes with copies and near misses of random
// literals at the first and last possible places and anywhere.
void fillText(uint8_t* text, int32_t n, const std::vector<LiteralView>& literals, std::mt19937& rng) {
    const LiteralView& any = literals[rng() % literals.size()];
    olktest::fillConfusable(text, n, any.bytes, any.length, rng);
    // Later copies may overwrite earlier ones, and the background can contain matches of its own.
    // The expected answer must therefore come from modelFind, not from the places chosen here.
    const int plants = int(rng() % 4);
    for (int k = 0; k < plants; ++k) {
        const LiteralView& l = literals[rng() % literals.size()];
        // Skipping a literal that does not fit keeps room at zero or more, so the modulus below is
        // at least 1. With n 10 and length 4, room is 6 and the random place lies in 0 to 6, both
        // ends included.
        if (l.length > n) continue;
        const int32_t room = n - l.length;
        const int32_t places[] = {0, room, int32_t(rng() % uint32_t(room + 1))};
        olktest::plant(text, places[rng() % 3], l.bytes, l.length, olktest::Plant(rng() % olktest::kPlantKinds), rng);
    }
}

// The sizes run up to 64, the largest set that prepareLiteralScreen is shown to accept.
const int32_t kSetSizes[] = {1, 2, 3, 5, 8, 9, 16, 33, 64};

TEST(LiteralScreen, MatchesModelAtEveryLengthAndAlignment) {
    std::mt19937 rng(21);
    olktest::Arena arena(600);
    for (int32_t count : kSetSizes) {
        for (int round = 0; round < 3; ++round) {
            const LiteralSet set(randomWords(count, rng), randomCaseBlindness(count, rng));
            const LiteralScreen screen = prepare(set.views(), set.caseBlind());
            for (int32_t n = 0; n <= 300; ++n) {
                // The first round visits all 64 alignments; the other two step by 13 and take 0,
                // 13, 26, 39 and 52, which limits the run time.
                for (size_t alignment = 0; alignment < 64; alignment += round == 0 ? 1 : 13) {
                    uint8_t* text = arena.at(alignment);
                    fillText(text, n, set.views(), rng);
                    // Half the searches start at 0; the others start anywhere up to n itself,
                    // where nothing can be found.
                    const int32_t from = rng() % 2 ? 0 : int32_t(rng() % uint32_t(n + 1));
                    ASSERT_TRUE(agreesWithModel(text, n, from, set.views(), set.caseBlind(), screen))
                        << "count " << count << " n " << n << " alignment " << alignment << " from " << from;
                }
            }
        }
    }
}

// Every start position of one text, as a global search continues.
TEST(LiteralScreen, ContinuesFromEveryPosition) {
    std::mt19937 rng(22);
    std::vector<uint8_t> text(700);
    for (int32_t count : kSetSizes) {
        const LiteralSet set(randomWords(count, rng), randomCaseBlindness(count, rng));
        const LiteralScreen screen = prepare(set.views(), set.caseBlind());
        // The length is at most 699, so it fits the vector, and it may be 0, in which case the
        // loop below still tries the one start position 0.
        const int32_t n = int32_t(rng() % 700);
        fillText(text.data(), n, set.views(), rng);
        for (int32_t from = 0; from <= n; ++from)
            ASSERT_TRUE(agreesWithModel(text.data(), n, from, set.views(), set.caseBlind(), screen))
                << "count " << count << " n " << n << " from " << from;
    }
}

// A text of INT32_MAX bytes searched from near its end, where positions
// come close to the top of the index range.
TEST(LiteralScreen, SearchesATextOfTheLargestLength) {
    olktest::LongestText text;
    ASSERT_NE(text.data(), nullptr);
    const int32_t n = olktest::LongestText::kLength;
    for (int32_t count : kSetSizes) {
        // Seeding from the count makes each set reproducible whatever the other sizes draw.
        std::mt19937 rng(static_cast<uint32_t>(count));
        const LiteralSet set(randomWords(count, rng), randomCaseBlindness(count, rng));
        const LiteralScreen screen = prepare(set.views(), set.caseBlind());
        const int32_t tail = 300;
        fillText(text.data() + n - tail, tail, set.views(), rng);
        // The counter has 64 bits because n is INT32_MAX: a step of up to 7 from near n would
        // overflow 32 bits. The narrowing below happens only while next is at most n. No search
        // starts before the last 300 bytes, so the rest of the mapping need not be read.
        for (int64_t next = n - tail; next <= n; next += 1 + rng() % 7) {
            const auto from = int32_t(next);
            const LiteralMatch expected = modelFind(text.data(), n, from, set.views(), set.caseBlind());
            for (const Implementation& impl : implementations()) {
                const LiteralMatch got = impl.find(text.data(), n, from, screen, set.views().data());
                ASSERT_EQ(got.position, expected.position) << impl.name << " count " << count << " from " << from;
                if (got.position >= 0) ASSERT_EQ(got.literal, expected.literal) << impl.name << " from " << from;
            }
        }
    }
}

// Text and literal bytes against inaccessible pages on either side.
TEST(LiteralScreen, ReadsNothingOutsideTextOrLiterals) {
    constexpr int32_t kMax = 300;
    std::mt19937 rng(23);
    using Placement = GuardedBuffer::Placement;
    for (Placement placement : {Placement::AgainstEnd, Placement::AgainstStart}) {
        GuardedBuffer textBuffer(kMax, placement);
        for (int32_t count : kSetSizes) {
            const auto words = randomWords(count, rng);
            // Each literal gets a guarded buffer of its own, so a stray read cannot land in a
            // neighbouring literal. The views point into these buffers, which must stay alive
            // until the last search of the set.
            std::vector<std::unique_ptr<GuardedBuffer>> buffers;
            std::vector<LiteralView> views;
            for (const std::string& w : words) {
                buffers.push_back(std::make_unique<GuardedBuffer>(w.data(), w.size(), placement));
                views.push_back({buffers.back()->data(), int32_t(w.size())});
            }
            const uint64_t caseBlind = randomCaseBlindness(count, rng);
            // Preparation reads the guarded literals too, so it is held to the same bounds as the
            // searches.
            const LiteralScreen screen = prepare(views, caseBlind);
            for (int32_t n = 0; n <= kMax; ++n) {
                // Against the end, the text is shifted so that its last byte is the last of the
                // buffer: n 10 starts at offset 290. Against the start it begins at offset 0 for
                // each length.
                uint8_t* text = placement == Placement::AgainstEnd ? textBuffer.data() + kMax - n : textBuffer.data();
                fillText(text, n, views, rng);
                ASSERT_TRUE(agreesWithModel(text, n, 0, views, caseBlind, screen)) << "count " << count << " n " << n;
            }
        }
    }
}

}  // namespace
