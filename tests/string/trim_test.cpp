// Trimming: argument checks, and every export and both kernel families
// against a plain model over lengths, alignments, set sizes, kept-part
// positions, guard pages and destination canaries, copying and in place.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "exports.h"
#include "kernels/forward_copy.h"
#include "kernels/trim_general.h"
#include "kernels/trim_sse42.h"
#include "support/byte_set_fixture.h"
#include "support/guarded_buffer.h"

namespace {

using olktest::CanaryBuffer;
using olktest::GuardedBuffer;
using Bytes = std::vector<uint8_t>;
using SetTrim = OlkResult (*)(const uint8_t*, int32_t, const uint8_t*, int32_t, uint8_t*, int32_t*);

// Tells the model and the expected values which sides a trim works on.
enum class Ends { Start, End, Both };

struct SetTrimOp {
    const char* name;
    SetTrim run;
    Ends ends;
};

// The order both, start, end is relied on elsewhere: the examples and the model runs index this
// table by k next to arrays of expected results laid out the same way, so a reordered or inserted
// row must be matched there.
const SetTrimOp kSetTrims[] = {
    {"TrimCAny", olk::olksTrimCAny_8u, Ends::Both},
    {"TrimStartCAny", olk::olksTrimStartCAny_8u, Ends::Start},
    {"TrimEndCAny", olk::olksTrimEndCAny_8u, Ends::End},
};

// A half-open range of offsets into the source: end is one past the last kept byte, and start ==
// end means nothing is kept.
struct Kept {
    int32_t start, end;
};

// The plain model: strip members of the set from the chosen ends.
template <class IsTrimmed>
Kept modelKept(const uint8_t* src, int32_t len, Ends ends, IsTrimmed trimmed) {
    int32_t start = 0, end = len;
    if (ends != Ends::End)
        while (start < end && trimmed(src[start])) ++start;
    // Stopping at start keeps the range valid when the whole source is members. For "xyxyx" with
    // the set "yx", both ends give {5, 5}, because the first loop has already used up the source,
    // while the end alone gives {0, 0}.
    if (ends != Ends::Start)
        while (end > start && trimmed(src[end - 1])) --end;
    return {start, end};
}

// A table with one flag per byte value, so a repeated member changes nothing and an empty set
// leaves each flag false, which makes the model trim nothing.
struct Membership {
    std::array<bool, 256> member{};
    explicit Membership(const Bytes& set) {
        for (uint8_t b : set) member[b] = true;
    }
    bool operator()(uint8_t b) const { return member[b]; }
};

Bytes keptBytes(const Bytes& src, Kept kept) { return Bytes(src.begin() + kept.start, src.begin() + kept.end); }

// ---------------------------------------------------------------- checks

TEST(Trim, SetFormsCheckPointersThenLengthsAndWriteNothing) {
    struct Case {
        bool nullSrc, nullSet, nullDst, nullLen;
        int32_t srcLen, setLen;
        OlkResult expected;
    };
    // The row with a null source and both lengths at -1 fixes the order of the checks: the null
    // pointer must win over the negative lengths. The other rows have one fault each.
    const Case cases[] = {
        {true, false, false, false, 3, 1, olkResultNullPtr},   {false, true, false, false, 3, 1, olkResultNullPtr},
        {false, false, true, false, 3, 1, olkResultNullPtr},   {false, false, false, true, 3, 1, olkResultNullPtr},
        {true, false, false, false, -1, -1, olkResultNullPtr}, {false, false, false, false, -1, 1, olkResultNegativeLength},
        {false, false, false, false, 3, -1, olkResultNegativeLength},
    };
    const uint8_t src[] = {' ', 'a', ' '};
    const uint8_t set[] = {' '};
    for (const SetTrimOp& op : kSetTrims) {
        for (const Case& c : cases) {
            // The fill values 9 and 77 differ from what a trim of this source would store, 'a' or
            // ' ' and a length from 1 to 3, so an early write shows up even when the right error
            // code is returned.
            uint8_t dst[4] = {9, 9, 9, 9};
            int32_t dstLen = 77;
            EXPECT_EQ(op.run(c.nullSrc ? nullptr : src, c.srcLen, c.nullSet ? nullptr : set, c.setLen,
                             c.nullDst ? nullptr : dst, c.nullLen ? nullptr : &dstLen),
                      c.expected)
                << op.name;
            EXPECT_EQ(dstLen, 77) << op.name;
            EXPECT_EQ(dst[0], 9) << op.name;
        }
    }
}

TEST(Trim, SingleByteFormsCheckPointersThenLengthsAndWriteNothing) {
    uint8_t buf[3] = {'-', 'a', '-'};
    uint8_t dst[3] = {9, 9, 9};
    int32_t len = 77;
    // Both faults at once: the null source must be reported before the length of -1.
    EXPECT_EQ(olk::olksTrimC_8u(nullptr, -1, '-', dst, &len), olkResultNullPtr);
    EXPECT_EQ(olk::olksTrimC_8u(buf, 3, '-', nullptr, &len), olkResultNullPtr);
    EXPECT_EQ(olk::olksTrimC_8u(buf, 3, '-', dst, nullptr), olkResultNullPtr);
    EXPECT_EQ(olk::olksTrimC_8u(buf, -3, '-', dst, &len), olkResultNegativeLength);
    EXPECT_EQ(len, 77);
    EXPECT_EQ(dst[0], 9);

    EXPECT_EQ(olk::olksTrimC_8u_I(nullptr, &len, '-'), olkResultNullPtr);
    EXPECT_EQ(olk::olksTrimC_8u_I(buf, nullptr, '-'), olkResultNullPtr);
    // The in-place form takes its length through the pointer, so the bad length has to be stored
    // in len, and after the refusal it must still be there unchanged.
    len = -1;
    EXPECT_EQ(olk::olksTrimC_8u_I(buf, &len, '-'), olkResultNegativeLength);
    EXPECT_EQ(len, -1);
    EXPECT_EQ(buf[0], '-');
}

// ---------------------------------------------------------------- examples

TEST(Trim, Examples) {
    struct Case {
        const char* src;
        const char* set;
        const char* both;
        const char* start;
        const char* end;
    };
    // The expected columns are both ends, start only and end only. The set "yx" shows that the
    // order of members does not matter, and the empty set must return the source whole, blanks
    // included.
    const Case cases[] = {
        {"  hello  ", " ", "hello", "hello  ", "  hello"},
        {"\t \r\nkey = value\n", " \t\r\n", "key = value", "key = value\n", "\t \r\nkey = value"},
        {"xyxyx", "yx", "", "", ""},
        {"inner", " ", "inner", "inner", "inner"},
        {"  both  ", "", "  both  ", "  both  ", "  both  "},
        {"", " ", "", "", ""},
    };
    for (const Case& c : cases) {
        const auto* src = reinterpret_cast<const uint8_t*>(c.src);
        const auto* set = reinterpret_cast<const uint8_t*>(c.set);
        const int32_t srcLen = int32_t(std::strlen(c.src)), setLen = int32_t(std::strlen(c.set));
        const char* expected[] = {c.both, c.start, c.end};
        for (int k = 0; k < 3; ++k) {
            // The extra byte keeps the vector from being empty for the source "", where data()
            // could be null and the call could fail on its pointer check instead of trimming.
            Bytes dst(srcLen + 1, '#');
            int32_t dstLen = -1;
            ASSERT_EQ(kSetTrims[k].run(src, srcLen, set, setLen, dst.data(), &dstLen), olkResultOk);
            EXPECT_EQ(std::string(dst.begin(), dst.begin() + dstLen), expected[k])
                << kSetTrims[k].name << " of '" << c.src << "'";
        }
    }
}

TEST(Trim, SingleByteExamples) {
    struct Case {
        const char* src;
        char odd;
        const char* kept;
    };
    const Case cases[] = {
        {"--a-b--", '-', "a-b"}, {"------", '-', ""}, {"abc", '-', "abc"}, {"", '-', ""}, {"-x", '-', "x"},
        {"x-", '-', "x"},
    };
    for (const Case& c : cases) {
        const int32_t n = int32_t(std::strlen(c.src));
        Bytes dst(n + 1, '#');
        int32_t dstLen = -1;
        ASSERT_EQ(olk::olksTrimC_8u(reinterpret_cast<const uint8_t*>(c.src), n, uint8_t(c.odd), dst.data(), &dstLen),
                  olkResultOk);
        EXPECT_EQ(std::string(dst.begin(), dst.begin() + dstLen), c.kept);
        // Copies the terminating zero too, so that data() is not null for the empty source; the
        // zero lies outside the n bytes passed to the call.
        Bytes inPlace(c.src, c.src + n + 1);
        int32_t len = n;
        ASSERT_EQ(olk::olksTrimC_8u_I(inPlace.data(), &len, uint8_t(c.odd)), olkResultOk);
        EXPECT_EQ(std::string(inPlace.begin(), inPlace.begin() + len), c.kept);
    }
}

// ---------------------------------------------------------------- fixtures

constexpr int32_t kMaxLen = 300;
// The set buffers are allocated with this size, so it must not be less than the largest set size
// the model run uses.
constexpr int32_t kMaxSet = olktest::kLargestSetSize;

// The sets of this file's runs.
struct SetFixture : olktest::ByteSetFixture {
    // The fixed seed gives the same sets on each run, so a failure can be repeated.
    explicit SetFixture(int32_t size) : ByteSetFixture(size, 5) {}
};

// A source of len bytes: lead members, a middle that starts and ends with an
// outsider (anything inside), trail members.  lead + trail == len gives a
// source made only of members.
Bytes trimSource(int32_t len, int32_t lead, int32_t trail, const Bytes& members, const Bytes& outsiders,
                 std::mt19937& rng) {
    Bytes src(len);
    // The middle stays fully random and may hold members as well, which a trim must leave alone
    // since they lie between two outsiders.
    for (uint8_t& b : src) b = uint8_t(rng());
    // With an empty set nothing can be trimmed, so lead and trail have no meaning and the random
    // bytes serve as they are.
    if (members.empty()) return src;
    for (int32_t i = 0; i < lead; ++i) src[i] = members[rng() % members.size()];
    for (int32_t i = len - trail; i < len; ++i) src[i] = members[rng() % members.size()];
    // Outsiders at both edges of the middle make the trimmed lengths exactly lead and trail. For
    // len 10, lead 3 and trail 2 they go to offsets 3 and 7. When lead + trail is len - 1 both
    // writes hit the same byte, and the second outsider stays.
    if (lead + trail < len) {
        src[lead] = outsiders[rng() % outsiders.size()];
        src[len - trail - 1] = outsiders[rng() % outsiders.size()];
    }
    return src;
}

// Lead and trail pairs for a length: nothing trimmed, all trimmed, and
// varied lengths on both sides.
std::vector<std::pair<int32_t, int32_t>> leadTrailPairs(int32_t len, int salt) {
    // The pair {len, 0} is a source made only of members; for len 0 it is the same as {0, 0}.
    std::vector<std::pair<int32_t, int32_t>> pairs = {{0, 0}, {len, 0}};
    for (int k = 1; k <= 2; ++k) {
        // The lead falls in 0..len and the trail in 0..len - lead, so their sum never exceeds len,
        // as trimSource needs. For len 10 and salt 1 the pairs are {5, 3} and {6, 3}.
        const int32_t lead = (len * 7 + salt * k) % (len + 1);
        const int32_t trail = ((len - lead) * 5 + salt + k) % (len - lead + 1);
        pairs.push_back({lead, trail});
    }
    return pairs;
}

// Buffers for one run: sources against either guard page, a destination
// against a guard page, and an ordinary buffer for in-place runs at any
// alignment.
class Buffers {
public:
    // The 128 spare bytes of the plain buffer cover up to 63 bytes of rounding to a 64-byte line
    // and an alignment of up to 63 on top, 126 in all.
    Buffers()
        : srcEnd_(kMaxLen), srcStart_(kMaxLen, GuardedBuffer::Placement::AgainstStart), setEnd_(kMaxSet),
          setStart_(kMaxSet, GuardedBuffer::Placement::AgainstStart), dstEnd_(kMaxLen), plain_(kMaxLen + 128) {}

    // The last source byte touches the guard page whatever the length, so a read past the end
    // faults. Each call overwrites the buffer behind the pointer returned by the previous one.
    uint8_t* sourceAgainstEnd(const Bytes& src) { return place(src, srcEnd_.data() + kMaxLen - src.size()); }
    uint8_t* sourceAgainstStart(const Bytes& src) { return place(src, srcStart_.data()); }
    uint8_t* plainAt(const Bytes& src, int alignment) {
        // Rounds up to the next 64-byte line; the outer remainder turns 64 into 0 for an address
        // already on a line. An address with remainder 48 moves by 16. The alignment passed in
        // must stay below 64 for the bytes to fit.
        uint8_t* base = plain_.data() + (64 - reinterpret_cast<uintptr_t>(plain_.data()) % 64) % 64;
        return place(src, base + alignment);
    }
    // The set gets its own guarded buffers because it must stay in place while many sources are
    // written and trimmed with it. An empty set still gives a non-null pointer.
    const uint8_t* setCopy(const Bytes& set, bool againstEnd) {
        return place(set, againstEnd ? setEnd_.data() + kMaxSet - set.size() : setStart_.data());
    }
    // A destination whose last writable byte is the last one of n.
    uint8_t* destinationFor(int32_t n) { return dstEnd_.data() + kMaxLen - n; }

private:
    static uint8_t* place(const Bytes& bytes, uint8_t* at) {
        std::copy(bytes.begin(), bytes.end(), at);
        return at;
    }
    GuardedBuffer srcEnd_, srcStart_, setEnd_, setStart_, dstEnd_;
    Bytes plain_;
};

// Runs one set trim copying (into a canary buffer and into a guarded
// destination) and in place, and checks bytes and length against expected.
void expectSetTrim(const SetTrimOp& op, Buffers& buffers, const Bytes& src, const uint8_t* set, int32_t setLen,
                   const Bytes& expected, int alignment) {
    const int32_t len = int32_t(src.size());
    // The two placements use separate buffers, so both pointers can be held at once, and between
    // them a read before or after the source faults.
    const uint8_t* sources[] = {buffers.sourceAgainstEnd(src), buffers.sourceAgainstStart(src)};
    for (const uint8_t* source : sources) {
        // The canary buffer has room for the whole source length, so this run accepts scratch
        // writes beyond the kept part as long as they stay within len bytes.
        CanaryBuffer canary(len, alignment);
        int32_t dstLen = -1;
        ASSERT_EQ(op.run(source, len, set, setLen, canary.data(), &dstLen), olkResultOk);
        ASSERT_EQ(Bytes(canary.data(), canary.data() + dstLen), expected) << op.name << " len " << len;
        ASSERT_TRUE(canary.intact()) << op.name << " len " << len;
    }
    // Stricter than the canary run: the room is exactly the kept length, so a single byte written
    // beyond the result faults. When nothing is kept, the pointer is the guard page itself and no
    // write at all is allowed.
    uint8_t* guarded = buffers.destinationFor(int32_t(expected.size()));
    int32_t dstLen = -1;
    ASSERT_EQ(op.run(buffers.sourceAgainstEnd(src), len, set, setLen, guarded, &dstLen), olkResultOk);
    ASSERT_EQ(Bytes(guarded, guarded + dstLen), expected) << op.name << " len " << len;

    // Source and destination are the same pointer here, so the kept part moves towards the front
    // over bytes that may still have to be read.
    uint8_t* inPlace = buffers.plainAt(src, alignment);
    dstLen = -1;
    ASSERT_EQ(op.run(inPlace, len, set, setLen, inPlace, &dstLen), olkResultOk);
    ASSERT_EQ(Bytes(inPlace, inPlace + dstLen), expected) << op.name << " in place, len " << len;
}

// Both kernel families, called directly, find the model's ends.
void expectKernelsAgree(const uint8_t* src, int32_t len, const uint8_t* set, int32_t setLen, Kept both, Kept start,
                        Kept end) {
    using namespace olk::kernels;
    const int32_t startStart = start.start;
    ASSERT_EQ(keptStartPacked(src, len, set, setLen), startStart) << "set " << setLen << " len " << len;
    // The last argument is a threshold for switching to wide chunks. Both values in use are tried,
    // since the threshold may change the path taken but not the offset found.
    ASSERT_EQ(keptStartGeneral(src, len, set, setLen, kStartTrimWideChunksFrom), startStart);
    ASSERT_EQ(keptStartGeneral(src, len, set, setLen, kBothEndsTrimWideChunksFrom), startStart);
    ASSERT_EQ(keptEndPacked(src, len, set, setLen), end.end) << "set " << setLen << " len " << len;
    ASSERT_EQ(keptEndGeneral(src, len, set, setLen, kBothEndsTrimWideChunksFrom), end.end);
    // Trimming both ends searches for the end only in what the start search left, so the found
    // offset is relative and both.start is added back. If all bytes were members, rest is 0, src +
    // both.start is the guard page, and the kernels must return 0 without reading.
    const int32_t rest = len - both.start;
    ASSERT_EQ(both.start + keptEndPacked(src + both.start, rest, set, setLen), both.end);
    ASSERT_EQ(both.start + keptEndGeneral(src + both.start, rest, set, setLen, kBothEndsTrimWideChunksFrom),
              both.end);
}

// ---------------------------------------------------------------- model runs

TEST(Trim, SetFormsMatchTheModelEverywhere) {
    Buffers buffers;
    std::mt19937 rng(3);
    int salt = 0;
    for (int32_t setSize : olktest::kSetSizesAroundKernelBoundaries) {
        const SetFixture fixture(setSize);
        const Membership inSet(fixture.members);
        for (int32_t len = 0; len <= kMaxLen; ++len) {
            // Since 37 is odd, 64 consecutive lengths go through all 64 alignments, and salt
            // shifts the sequence for each set size. Length 3 with salt 2 gives 137 % 64 = 9.
            const int alignment = (len * 37 + salt * 13) % 64;
            // Even lengths put the set against the guard page behind it, odd lengths against the
            // one before it, so reads outside the set are caught on both sides.
            const uint8_t* set = buffers.setCopy(fixture.members, len % 2 == 0);
            for (auto [lead, trail] : leadTrailPairs(len, salt)) {
                const Bytes src = trimSource(len, lead, trail, fixture.members, fixture.outsiders, rng);
                // Same order as kSetTrims, because k picks from both.
                const Kept kept[] = {modelKept(src.data(), len, Ends::Both, inSet),
                                     modelKept(src.data(), len, Ends::Start, inSet),
                                     modelKept(src.data(), len, Ends::End, inSet)};
                for (int k = 0; k < 3; ++k)
                    expectSetTrim(kSetTrims[k], buffers, src, set, setSize, keptBytes(src, kept[k]), alignment);
                // The kernels are called directly only with a non-empty set; the exports are run
                // with the empty one too.
                if (setSize > 0)
                    expectKernelsAgree(buffers.sourceAgainstEnd(src), len, set, setSize, kept[0], kept[1], kept[2]);
                // A failed ASSERT in a helper only returns from that helper, so the test has to
                // stop itself here or it would go on through the remaining lengths and sets.
                if (::testing::Test::HasFatalFailure()) return;
            }
        }
        // A new salt per set size varies the alignments and the lead and trail lengths between
        // sizes.
        ++salt;
    }
}

// The kept part starting and ending at every offset of a 16-byte line, in
// place and into an aligned destination.
TEST(Trim, KeptPartAtEveryAlignment) {
    constexpr int32_t kLen = 96;
    const Bytes set = {' ', '\t', 0xA0, 0xFF};
    alignas(64) uint8_t storage[kLen];
    alignas(64) uint8_t dst[kLen];
    std::mt19937 rng(11);
    // With a from 0 to 31 and b from 64 to 96, each end passes through all offsets of a 16-byte
    // line, and the kept part has at least 33 bytes, so it is never empty.
    for (int32_t a = 0; a < 32; ++a) {
        for (int32_t b = kLen - 32; b <= kLen; ++b) {
            Bytes src(kLen);
            // Letters are not in the set, so the kept part starts exactly at a and ends exactly at
            // b, and the expected bytes need no model.
            for (int32_t i = 0; i < kLen; ++i)
                src[i] = (i < a || i >= b) ? set[rng() % set.size()] : uint8_t('a' + rng() % 26);
            for (const SetTrimOp& op : kSetTrims) {
                const int32_t start = op.ends == Ends::End ? 0 : a;
                const int32_t end = op.ends == Ends::Start ? kLen : b;
                const Bytes kept(src.begin() + start, src.begin() + end);
                for (uint8_t* target : {storage, dst}) {
                    // The source must be written again before each run, because the run in place
                    // has overwritten it.
                    std::copy(src.begin(), src.end(), storage);
                    int32_t dstLen = -1;
                    ASSERT_EQ(op.run(storage, kLen, set.data(), int32_t(set.size()), target, &dstLen), olkResultOk);
                    ASSERT_EQ(Bytes(target, target + dstLen), kept)
                        << op.name << (target == storage ? " in place" : "") << ", a " << a << " b " << b;
                }
            }
            // The single-byte form trims one value only, so the mixed members outside a..b are
            // replaced with blanks while the letters stay.
            Bytes padded(src);
            for (int32_t i = 0; i < kLen; ++i)
                if (i < a || i >= b) padded[i] = ' ';
            std::copy(padded.begin(), padded.end(), storage);
            int32_t len = kLen;
            ASSERT_EQ(olk::olksTrimC_8u_I(storage, &len, ' '), olkResultOk);
            ASSERT_EQ(Bytes(storage, storage + len), Bytes(padded.begin() + a, padded.begin() + b))
                << "a " << a << " b " << b;
        }
    }
}

TEST(Trim, SingleByteMatchesTheModelEverywhere) {
    Buffers buffers;
    std::mt19937 rng(17);
    // The odd bytes include zero and values with the high bit set, where a signed comparison or a
    // zero-filled vector lane could give a different answer. The length picks one of them in turn.
    const uint8_t oddBytes[] = {' ', 0x00, 0xFF, 0x80, 'a'};
    for (int32_t len = 0; len <= kMaxLen; ++len) {
        const uint8_t odd = oddBytes[len % 5];
        const Bytes members = {odd};
        Bytes outsiders;
        for (int v = 0; v < 256; ++v)
            if (v != odd) outsiders.push_back(uint8_t(v));
        const int alignment = (len * 29) % 64;
        for (auto [lead, trail] : leadTrailPairs(len, len % 7)) {
            const Bytes src = trimSource(len, lead, trail, members, outsiders, rng);
            const Kept kept = modelKept(src.data(), len, Ends::Both, [&](uint8_t b) { return b == odd; });
            const Bytes expected = keptBytes(src, kept);

            CanaryBuffer canary(len, alignment);
            int32_t dstLen = -1;
            ASSERT_EQ(olk::olksTrimC_8u(buffers.sourceAgainstEnd(src), len, odd, canary.data(), &dstLen),
                      olkResultOk);
            ASSERT_EQ(Bytes(canary.data(), canary.data() + dstLen), expected) << "len " << len;
            ASSERT_TRUE(canary.intact());
            dstLen = -1;
            ASSERT_EQ(olk::olksTrimC_8u(buffers.sourceAgainstStart(src), len, odd, canary.data(), &dstLen),
                      olkResultOk);
            ASSERT_EQ(Bytes(canary.data(), canary.data() + dstLen), expected) << "len " << len;

            // The copying form called with dst == src, which must give the same result as separate
            // buffers.
            uint8_t* same = buffers.plainAt(src, alignment);
            dstLen = -1;
            ASSERT_EQ(olk::olksTrimC_8u(same, len, odd, same, &dstLen), olkResultOk);
            ASSERT_EQ(Bytes(same, same + dstLen), expected) << "dst == src, len " << len;

            // The in-place form works directly in the guarded buffers, first against the page
            // behind and then against the page before, so its writes are checked as well as its
            // reads. The length is set anew each time because the call replaces it with the kept
            // length.
            uint8_t* buffer = buffers.sourceAgainstEnd(src);
            int32_t bufferLen = len;
            ASSERT_EQ(olk::olksTrimC_8u_I(buffer, &bufferLen, odd), olkResultOk);
            ASSERT_EQ(Bytes(buffer, buffer + bufferLen), expected) << "in place, len " << len;
            buffer = buffers.sourceAgainstStart(src);
            bufferLen = len;
            ASSERT_EQ(olk::olksTrimC_8u_I(buffer, &bufferLen, odd), olkResultOk);
            ASSERT_EQ(Bytes(buffer, buffer + bufferLen), expected) << "in place, len " << len;
        }
    }
}

// Both copy kernels moving a piece towards the start of its own buffer by
// every small distance, from every destination alignment.
TEST(Trim, CopyKernelsMoveFrontToBackInsideOneBuffer) {
    using Copy = void (*)(const uint8_t*, uint8_t*, int32_t);
    const Copy copies[] = {olk::kernels::copyFrontToBack, olk::kernels::copyKeptGeneral};
    // Lengths on and next to multiples of 16, 32 and 64, where a copy in blocks changes to its
    // handling of the remainder.
    const int32_t lengths[] = {0, 1, 15, 16, 17, 31, 47, 48, 63, 64, 65, 95, 127, 128, 129, 200, 255, 256, 300};
    // The largest use is 63 bytes of rounding, 15 of alignment and 300 + 130 + 1 of data, 509 in
    // all.
    Bytes storage(640);
    uint8_t* base = storage.data() + (64 - reinterpret_cast<uintptr_t>(storage.data()) % 64) % 64;
    for (Copy copy : copies) {
        for (int32_t n : lengths) {
            // A shift smaller than n makes the pieces overlap, so a copy that stores a block
            // before loading the source bytes under it would spoil them. Shift 0 copies the piece
            // onto itself.
            for (int32_t shift : {0, 1, 2, 3, 5, 8, 15, 16, 17, 33, 64, 130}) {
                for (int alignment = 0; alignment < 16; ++alignment) {
                    uint8_t* dst = base + alignment;
                    // Because 7 is odd, the pattern repeats only after 256 positions, so a byte
                    // taken from a nearby wrong offset is noticed. With shift 3, dst[0] must
                    // become 3 * 7 + 1 = 22. The one extra byte, just after the source piece, must
                    // survive the copy.
                    for (int32_t i = 0; i < n + shift + 1; ++i) dst[i] = uint8_t(i * 7 + 1);
                    copy(dst + shift, dst, n);
                    for (int32_t i = 0; i < n; ++i)
                        ASSERT_EQ(dst[i], uint8_t((i + shift) * 7 + 1))
                            << "n " << n << " shift " << shift << " alignment " << alignment;
                    ASSERT_EQ(dst[n + shift], uint8_t((n + shift) * 7 + 1)) << "wrote past the piece";
                }
            }
        }
    }
}

}  // namespace
