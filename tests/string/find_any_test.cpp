// Set search: argument checks, and every export and kernel against a plain
// byte-by-byte model over lengths, alignments, set sizes and guard pages.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <numeric>
#include <random>
#include <vector>

#include "exports.h"
#include "kernels/find_any_general.h"
#include "kernels/find_any_sse42.h"
#include "support/byte_set_fixture.h"
#include "support/guarded_buffer.h"

namespace {

using olktest::GuardedBuffer;
using Bytes = std::vector<uint8_t>;
using SetSearch = int32_t (*)(const uint8_t*, int32_t, const uint8_t*, int32_t);
using SetSearchExport = OlkResult (*)(const uint8_t*, int32_t, const uint8_t*, int32_t, int32_t*);

bool inSet(uint8_t byte, const Bytes& set) { return std::find(set.begin(), set.end(), byte) != set.end(); }

// Returns the index of the first byte that is in the set, or -1. An empty source or an empty set
// gives -1 without a special case.
int32_t modelFirst(const uint8_t* src, int32_t len, const Bytes& set) {
    for (int32_t i = 0; i < len; ++i)
        if (inSet(src[i], set)) return i;
    return -1;
}

// The index has to be signed: for len 0 it starts at -1 and the loop is skipped.
int32_t modelLast(const uint8_t* src, int32_t len, const Bytes& set) {
    for (int32_t i = len - 1; i >= 0; --i)
        if (inSet(src[i], set)) return i;
    return -1;
}

// One table serves both directions, so the forward and backward exports must check alike. Rows
// that combine a null pointer with a negative length expect the null error.
struct CheckCase {
    bool nullSrc, nullSet, nullIndex;
    int32_t len, setLen;
    OlkResult expected;
};

TEST(FindCAny, ArgumentChecksInOrderLeaveIndexUntouched) {
    const CheckCase cases[] = {
        {true, false, false, 4, 2, olkResultNullPtr},     {false, true, false, 4, 2, olkResultNullPtr},
        {false, false, true, 4, 2, olkResultNullPtr},     {true, false, false, -1, 2, olkResultNullPtr},
        {false, true, false, 4, -1, olkResultNullPtr},    {false, false, false, -1, 2, olkResultNegativeLength},
        {false, false, false, 4, -1, olkResultNegativeLength}, {false, false, false, -5, -5, olkResultNegativeLength},
    };
    const uint8_t src[] = {'a', 'b', 'c', 'd'};
    const uint8_t set[] = {'c', 'd'};
    for (SetSearchExport search : {olk::olksFindCAny_8u, olk::olksFindRevCAny_8u}) {
        for (const CheckCase& c : cases) {
            // Neither -1 nor an index into the four source bytes, so a refused call that stores
            // any plausible result is noticed.
            int32_t index = 12345;
            OlkResult status = search(c.nullSrc ? nullptr : src, c.len, c.nullSet ? nullptr : set, c.setLen,
                                      c.nullIndex ? nullptr : &index);
            EXPECT_EQ(status, c.expected) << "len " << c.len << " setLen " << c.setLen;
            EXPECT_EQ(index, 12345);
        }
    }
}

TEST(FindCAny, EmptySourceOrSetFindsNothing) {
    const uint8_t bytes[] = {'x', 'y'};
    for (SetSearchExport search : {olk::olksFindCAny_8u, olk::olksFindRevCAny_8u}) {
        // Starts at 7, which is neither -1 nor a valid index here, and is reset before the second
        // call. Reading -1 afterwards proves that the call stored it.
        int32_t index = 7;
        // Source and set are the same array, so a search that ignored either zero length would
        // find a match at once.
        EXPECT_EQ(search(bytes, 0, bytes, 2, &index), olkResultOk);
        EXPECT_EQ(index, -1);
        index = 7;
        EXPECT_EQ(search(bytes, 2, bytes, 0, &index), olkResultOk);
        EXPECT_EQ(index, -1);
    }
}

TEST(FindCAny, FirstAndLastMember) {
    // The '=' stands at 3 and 10, the ';' at 7, and the last two bytes, at 12 and 13, are above
    // 0x7F to catch code that treats bytes as signed. The set with 'k' three times checks that
    // duplicates in a set are harmless.
    const Bytes text = {'k', 'e', 'y', '=', 'v', 'a', 'l', ';', ' ', 'x', '=', '1', 0xE9, 0x80};
    struct Case {
        Bytes set;
        int32_t first, last;
    };
    const Case cases[] = {
        {{'='}, 3, 10}, {{';', '='}, 3, 10}, {{'q', 'z'}, -1, -1}, {{0x80}, 13, 13}, {{0xE9, 0x7F}, 12, 12},
        {{'k', 'k', 'k'}, 0, 0},
    };
    for (const Case& c : cases) {
        int32_t first = 0, last = 0;
        ASSERT_EQ(olk::olksFindCAny_8u(text.data(), int32_t(text.size()), c.set.data(), int32_t(c.set.size()), &first),
                  olkResultOk);
        ASSERT_EQ(olk::olksFindRevCAny_8u(text.data(), int32_t(text.size()), c.set.data(), int32_t(c.set.size()),
                                          &last),
                  olkResultOk);
        EXPECT_EQ(first, c.first);
        EXPECT_EQ(last, c.last);
    }
}

constexpr int32_t kMaxLen = 300;
constexpr int32_t kMaxSet = olktest::kLargestSetSize;

// The sets of this file's runs.
struct SetFixture : olktest::ByteSetFixture {
    explicit SetFixture(int32_t size) : ByteSetFixture(size, 99) {}
};

// Source and set placed against guard pages on either side, and the source
// at every alignment in an ordinary buffer.
class Placements {
public:
    // The plain buffer needs up to 63 bytes to reach a 64-byte boundary, up to 63 more for the
    // requested alignment, and kMaxLen for the text. The extra 128 cover that sum of 126.
    Placements()
        : srcEnd_(kMaxLen), srcStart_(kMaxLen, GuardedBuffer::Placement::AgainstStart), setEnd_(kMaxSet),
          setStart_(kMaxSet, GuardedBuffer::Placement::AgainstStart), plain_(kMaxLen + 128) {}

    // The three source placements for a length: end against a guard page,
    // start against one, and at the given alignment.
    std::vector<uint8_t*> sources(int32_t len, int alignment) {
        // Rounds the address up to a multiple of 64. An address with remainder 10 moves on by 54;
        // one with remainder 0 gives 64 % 64 = 0 and stays.
        uint8_t* aligned = plain_.data() + (64 - reinterpret_cast<uintptr_t>(plain_.data()) % 64) % 64;
        // The first pointer is shifted so that the text's last byte is the buffer's last byte. The
        // pointers refer to storage of this object, and the caller fills it; the next text reuses
        // the same memory.
        return {srcEnd_.data() + kMaxLen - len, srcStart_.data(), aligned + alignment};
    }
    // Copies the set into both buffers and returns pointers into them. They stay usable only until
    // the next call, which overwrites the contents, so the test calls this once per set and keeps
    // the result. The set may hold at most kMaxSet bytes.
    std::vector<const uint8_t*> sets(const Bytes& set) {
        uint8_t* atEnd = setEnd_.data() + kMaxSet - set.size();
        std::copy(set.begin(), set.end(), atEnd);
        std::copy(set.begin(), set.end(), setStart_.data());
        return {atEnd, setStart_.data()};
    }

private:
    GuardedBuffer srcEnd_, srcStart_, setEnd_, setStart_;
    Bytes plain_;
};

// Every way the library can run one search, named for the failure message.
struct Searcher {
    const char* name;
    int32_t (*run)(const uint8_t*, int32_t, const uint8_t*, int32_t, bool forward);
};

int32_t viaExport(const uint8_t* src, int32_t len, const uint8_t* set, int32_t setLen, bool forward) {
    // The models return -1 or a valid index, so -2 surviving a successful call shows that no index
    // was stored.
    int32_t index = -2;
    OlkResult status = (forward ? olk::olksFindCAny_8u : olk::olksFindRevCAny_8u)(src, len, set, setLen, &index);
    // An error status is folded into the returned number, so the caller can compare one value with
    // the model.
    return status == olkResultOk ? index : -100 + status;
}

int32_t viaGeneral(const uint8_t* src, int32_t len, const uint8_t* set, int32_t setLen, bool forward) {
    return (forward ? olk::kernels::findAnyGeneral : olk::kernels::findRevAnyGeneral)(src, len, set, setLen);
}

// The kernels are templates on a chunk count, so the tables turn the run-time count into one of
// five instances. packedChunksFor must give 1 to 5 for the size passed, since the result less one
// is used as an unchecked index. The test calls this only for sets up to kPackedFindSetMax.
int32_t viaPacked(const uint8_t* src, int32_t len, const uint8_t* set, int32_t setLen, bool forward) {
    constexpr SetSearch kForward[] = {olk::kernels::findAnyPacked<1>, olk::kernels::findAnyPacked<2>,
                                      olk::kernels::findAnyPacked<3>, olk::kernels::findAnyPacked<4>,
                                      olk::kernels::findAnyPacked<5>};
    constexpr SetSearch kBackward[] = {olk::kernels::findRevAnyPacked<1>, olk::kernels::findRevAnyPacked<2>,
                                       olk::kernels::findRevAnyPacked<3>, olk::kernels::findRevAnyPacked<4>,
                                       olk::kernels::findRevAnyPacked<5>};
    const int kernel = olk::kernels::packedChunksFor(setLen) - 1;
    return (forward ? kForward : kBackward)[kernel](src, len, set, setLen);
}

// Sources for one length: no member, the last set byte alone at the first
// and at the last position, and a few members scattered.
std::vector<Bytes> sourcesFor(int32_t len, const SetFixture& set, std::mt19937& rng) {
    // Needs a non-empty outsiders list, because the draw is taken modulo its size.
    auto outsider = [&] { return set.outsiders[rng() % set.outsiders.size()]; };
    Bytes plain(len);
    for (uint8_t& b : plain) b = outsider();
    std::vector<Bytes> result = {plain};
    // With no bytes or no members there is nothing to plant. Going on would call front() on an
    // empty vector or take a remainder by zero.
    if (len == 0 || set.members.empty()) return result;
    // Using the last member means a search that drops the tail of the set finds nothing and fails.
    const uint8_t lastMember = set.members.back();
    result.push_back(plain), result.back().front() = lastMember;
    result.push_back(plain), result.back().back() = lastMember;
    Bytes scattered = plain;
    // The three draws may hit the same position, so the text ends up with one to three members.
    for (int k = 0; k < 3; ++k) scattered[rng() % len] = set.members[rng() % set.members.size()];
    result.push_back(scattered);
    return result;
}

TEST(FindCAny, EveryPathMatchesTheModel) {
    Placements place;
    std::mt19937 rng(7);
    std::vector<Searcher> searchers = {{"export", viaExport}, {"general", viaGeneral}};
    int setIndex = 0;
    for (int32_t setSize : olktest::kSetSizesAroundKernelBoundaries) {
        const SetFixture set(setSize);
        // Larger sets are beyond the packed kernels, and for those only the export and the general
        // kernel are run.
        const bool packedServes = setSize <= olk::kernels::kPackedFindSetMax;
        const auto setCopies = place.sets(set.members);
        for (int32_t len = 0; len <= kMaxLen; ++len) {
            // 37 is odd, so 64 consecutive lengths visit each alignment once, and the set's number
            // shifts the sequence. Length 2 with the second set gives 74 + 11 = 85, which is
            // alignment 21.
            const int alignment = (len * 37 + setIndex * 11) % 64;
            for (const Bytes& contents : sourcesFor(len, set, rng)) {
                // The expected results are computed once from the original contents and hold for
                // all placements and paths.
                const int32_t first = modelFirst(contents.data(), len, set.members);
                const int32_t last = modelLast(contents.data(), len, set.members);
                int placement = 0;
                for (uint8_t* src : place.sources(len, alignment)) {
                    std::copy(contents.begin(), contents.end(), src);
                    // Alternates between the two copies of the set, starting with the other one at
                    // odd lengths. Over two neighbouring lengths each source placement meets both
                    // set placements.
                    const uint8_t* setCopy = setCopies[(len + placement++) % 2];
                    // Paths 0 and 1 come from the list; path 2 is the packed kernel and is reached
                    // only when packedServes holds.
                    for (int path = 0; path < (packedServes ? 3 : 2); ++path) {
                        const Searcher s = path < 2 ? searchers[path] : Searcher{"packed", viaPacked};
                        ASSERT_EQ(s.run(src, len, setCopy, setSize, true), first)
                            << s.name << " forward, set " << setSize << " len " << len << " align " << alignment;
                        ASSERT_EQ(s.run(src, len, setCopy, setSize, false), last)
                            << s.name << " backward, set " << setSize << " len " << len << " align " << alignment;
                    }
                }
            }
        }
        ++setIndex;
    }
}

}  // namespace
