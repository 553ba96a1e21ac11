// Zero-terminated texts of 2^31 bytes or more, on a sparse mapping: one
// 1 MiB chunk of 'a' mapped privately over and over, so only the pages the
// test writes take memory.  A result a 32-bit index cannot describe is an
// error (olkResultNegativeLength, nothing stored), not an absence.
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <climits>
#include <cstdint>
#include <cstring>

#include "olkch.h"
#include "support/isa_scope.h"

namespace {

constexpr size_t kChunk = size_t{1} << 20;
constexpr size_t kChunks = 2049;  // 2 GiB + 1 MiB
constexpr size_t kBeyond = size_t{INT32_MAX};  // the first index a counted string cannot hold
// Differs from -1 and from the indexes expected below, so it shows whether a call stored anything.
constexpr int32_t kUntouched = 0x5EED;

// Owns the mapping. If a step of the set-up fails, data() returns null and the fixture skips its
// tests.
class LongText {
public:
    LongText() {
        const int fd = memfd_create("long-text", 0);
        if (fd < 0 || ftruncate(fd, kChunk) != 0) return;
        // The mapping must be shared so that the fill reaches the memory file. Through a private
        // one the 'a's would stay in this mapping's own pages and be lost.
        void* chunk = mmap(nullptr, kChunk, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
        if (chunk == MAP_FAILED) return;
        std::memset(chunk, 'a', kChunk);
        munmap(chunk, kChunk);
        // Reserves one contiguous address range first. The fixed mappings that follow then replace
        // parts of this range and cannot land on memory used by something else.
        void* region = mmap(nullptr, kChunk * kChunks, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
        if (region == MAP_FAILED) return;
        base_ = static_cast<uint8_t*>(region);
        for (size_t i = 0; i < kChunks; ++i)
            if (mmap(base_ + i * kChunk, kChunk, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_FIXED, fd, 0) == MAP_FAILED)
                base_ = nullptr;
        // The mappings keep the file alive, so the descriptor is no longer needed.
        close(fd);
        if (base_ != nullptr) base_[kChunk * kChunks - 1] = 0;  // nothing is ever read past the mapping
    }
    ~LongText() {
        // One call covers the whole range, although it was mapped chunk by chunk.
        if (base_ != nullptr) munmap(base_, kChunk * kChunks);
    }
    // A copy would unmap the same range a second time.
    LongText(const LongText&) = delete;
    LongText& operator=(const LongText&) = delete;
    uint8_t* data() { return base_; }

private:
    uint8_t* base_ = nullptr;
};

// Status and index are compared together, so an error that also stores an index does not equal
// tooLong.
struct Outcome {
    OlkResult status;
    int32_t index;
    bool operator==(const Outcome&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Outcome& o) { return out << o.status << " / " << o.index; }

Outcome findByte(const uint8_t* text, uint8_t value) {
    Outcome o{olkResultOk, kUntouched};
    o.status = olksFindC_Z_8u(text, value, &o.index);
    return o;
}

Outcome findText(const uint8_t* text, const uint8_t* pattern) {
    Outcome o{olkResultOk, kUntouched};
    o.status = olksFind_Z_8u(text, pattern, &o.index);
    return o;
}

constexpr Outcome tooLong{olkResultNegativeLength, kUntouched};
// at(-1) stands for "not found": -1 becomes the largest size_t and the cast to 32 bits turns it
// back into -1.
Outcome at(size_t index) { return {olkResultOk, static_cast<int32_t>(index)}; }

// Each case writes a few bytes of the text, checks, and puts 'a' back.
struct Planted {
    uint8_t* text;
    size_t at;
    uint8_t saved;
    // saved is read in the initializer list, before the body overwrites the byte.
    Planted(uint8_t* t, size_t where, uint8_t value) : text(t), at(where), saved(t[where]) { t[where] = value; }
    // Plantings in one scope are undone in reverse order. The tests share one text, so a byte left
    // behind would change the results of later ones.
    ~Planted() { text[at] = saved; }
};

// The mapping is built once for the suite and shared by its tests. Skipping in SetUp keeps a test
// body from running on a null text.
class LongZeroTerminatedText : public ::testing::Test {
protected:
    static void SetUpTestSuite() { text_ = new LongText; }
    static void TearDownTestSuite() { delete text_; }
    void SetUp() override {
        if (text_->data() == nullptr) GTEST_SKIP() << "no room for a 2 GiB mapping";
    }
    uint8_t* text() { return text_->data(); }
    static LongText* text_;
};

LongText* LongZeroTerminatedText::text_ = nullptr;

TEST_F(LongZeroTerminatedText, ATextOfExactlyInt32MaxBytesIsSearchedWhole) {
    // The terminator at index INT32_MAX makes the text exactly INT32_MAX bytes long, the longest
    // whose length still fits the index.
    const Planted end(text(), kBeyond, 0);
    for (olktest::Isa isa : olktest::runnableIsas()) {
        const olktest::IsaScope scope(isa);
        EXPECT_EQ(findByte(text(), 0), at(kBeyond)) << olktest::isaName(isa);
        EXPECT_EQ(findByte(text(), 'q'), at(-1)) << olktest::isaName(isa);
        // Lives until the end of the loop body, so the next round again starts without a 'q'. The
        // pattern "aq" ends on this byte and therefore begins one earlier, at kBeyond - 2.
        const Planted last(text(), kBeyond - 1, 'q');
        EXPECT_EQ(findByte(text(), 'q'), at(kBeyond - 1)) << olktest::isaName(isa);
        const uint8_t pattern[] = {'a', 'q', 0};
        EXPECT_EQ(findText(text(), pattern), at(kBeyond - 2)) << olktest::isaName(isa);
    }
}

TEST_F(LongZeroTerminatedText, AnAnswerWithinTheFirstInt32MaxBytesIsReported) {
    for (olktest::Isa isa : olktest::runnableIsas()) {
        const olktest::IsaScope scope(isa);
        {
            const Planted early(text(), 5, 'q');
            EXPECT_EQ(findByte(text(), 'q'), at(5)) << olktest::isaName(isa);
        }
        {
            // The text itself is still too long here, but the match lies wholly in the first
            // INT32_MAX bytes. The three-byte pattern ends at kBeyond - 1 and so starts at kBeyond
            // - 3.
            const Planted late(text(), kBeyond - 1, 'q');
            EXPECT_EQ(findByte(text(), 'q'), at(kBeyond - 1)) << olktest::isaName(isa);
            const uint8_t pattern[] = {'a', 'a', 'q', 0};
            EXPECT_EQ(findText(text(), pattern), at(kBeyond - 3)) << olktest::isaName(isa);
        }
    }
}

TEST_F(LongZeroTerminatedText, AnAnswerThatDependsOnLaterBytesIsAnError) {
    for (olktest::Isa isa : olktest::runnableIsas()) {
        const olktest::IsaScope scope(isa);
        EXPECT_EQ(findByte(text(), 0), tooLong) << "the length itself";
        // -1 would claim that the byte is absent from the whole text, which the first INT32_MAX
        // bytes cannot prove.
        EXPECT_EQ(findByte(text(), 'q'), tooLong) << "absent from the first INT32_MAX bytes";
        {
            // The same index was a valid answer for the terminator in the first test, because
            // there it ended the text. Here it is a text byte past the first INT32_MAX.
            const Planted first(text(), kBeyond, 'q');
            EXPECT_EQ(findByte(text(), 'q'), tooLong) << "first occurrence at index INT32_MAX";
            // Starts at kBeyond - 1, inside the limit, but its last byte lies outside, so the
            // match does not count.
            const uint8_t straddling[] = {'a', 'q', 0};
            EXPECT_EQ(findText(text(), straddling), tooLong) << "occurrence ending past INT32_MAX bytes";
        }
        const uint8_t absent[] = {'z', 'z', 0};
        EXPECT_EQ(findText(text(), absent), tooLong) << olktest::isaName(isa);
    }
}

TEST_F(LongZeroTerminatedText, ATooLongPatternIsNotFoundInAShorterText) {
    const uint8_t shortText[] = "aaaa";
    for (olktest::Isa isa : olktest::runnableIsas()) {
        const olktest::IsaScope scope(isa);
        // The four-byte text ends first, which settles the answer as absent however long the
        // pattern is.
        EXPECT_EQ(findText(shortText, text()), at(-1)) << olktest::isaName(isa);
        // The text would match itself at 0, yet confirming that takes more than INT32_MAX bytes.
        EXPECT_EQ(findText(text(), text()), tooLong) << olktest::isaName(isa);
        // Planted after the two checks above, which need the overlong text, and undone before the
        // next round.
        const Planted end(text(), kBeyond, 0);
        const uint8_t pattern[] = "aaa";
        EXPECT_EQ(findText(text(), pattern), at(0)) << olktest::isaName(isa);
    }
}

}  // namespace
