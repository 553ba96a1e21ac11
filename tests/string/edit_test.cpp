// Insertion, removal and concatenation of two strings.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "olkch.h"
#include "support/guarded_buffer.h"

namespace {

using olktest::CanaryBuffer;
using olktest::GuardedBuffer;
using Placement = GuardedBuffer::Placement;

// An empty std::string still has a non-null data(), so the empty cases below reach the zero-length
// path and not the null pointer check.
const uint8_t* bytes(const std::string& s) { return reinterpret_cast<const uint8_t*>(s.data()); }
// The length is passed explicitly because the tests use arbitrary bytes; building from a plain
// char pointer would stop at the first zero byte.
std::string str(const uint8_t* p, size_t len) { return std::string(reinterpret_cast<const char*>(p), len); }

// A destination pre-filled with a marker so that "nothing written" shows.
struct MarkedDestination {
    explicit MarkedDestination(size_t size, size_t alignment = 0) : buffer(size, alignment) {
        std::memset(buffer.data(), '#', size);
    }
    uint8_t* data() { return buffer.data(); }
    std::string contents() { return str(buffer.data(), buffer.size()); }
    // Checks both the inside and the surroundings: each byte in range must still be the marker,
    // and the canaries around the buffer must be unharmed. A byte written as '#' would not show,
    // so the inputs of the argument check tests contain none.
    bool untouched() { return contents() == std::string(buffer.size(), '#') && buffer.intact(); }
    CanaryBuffer buffer;
};

// Keeps the low 8 bits of each draw, so zero bytes and bytes above 0x7F turn up as well. The
// generator is passed by reference and advances with each call; with a fixed seed, adding or
// reordering calls changes all later strings of the same test.
std::string randomString(std::mt19937& rng, size_t len) {
    std::string s(len, '\0');
    for (char& c : s) c = static_cast<char>(rng());
    return s;
}

// ---- olksInsert_8u ----

TEST(Insert, ArgumentChecksComeInOrderAndWriteNothing) {
    const std::string src = "abcdef", ins = "XY";
    // Rows with a null pointer and bad lengths together pin the order: null is reported before any
    // length is looked at. The valid range of start is 0 to srcLen inclusive, so 7 fails for 6
    // bytes and 1 fails for an empty source. The row with insertLen 0 and start 7 shows that an
    // empty insertion does not excuse a bad position.
    struct Case {
        bool nullSrc, nullInsert, nullDst;
        int32_t srcLen, insertLen, start;
        OlkResult expected;
    } cases[] = {
        {true, false, false, 6, 2, 0, olkResultNullPtr},
        {false, true, false, 6, 2, 0, olkResultNullPtr},
        {false, false, true, 6, 2, 0, olkResultNullPtr},
        {false, false, true, -1, -1, -1, olkResultNullPtr},
        {false, false, false, -1, 2, 0, olkResultNegativeLength},
        {false, false, false, 6, -1, 0, olkResultNegativeLength},
        {false, false, false, 6, 2, -1, olkResultNegativeLength},
        {false, false, false, 6, 2, 7, olkResultNegativeLength},
        {false, false, false, 6, 0, 7, olkResultNegativeLength},
        {false, false, false, 0, 2, 1, olkResultNegativeLength},
    };
    for (const Case& c : cases) {
        // Sixteen bytes leave room beyond the 6 + 2 a valid call would write, so a copy made
        // before the checks finish lands in marked memory and is seen.
        MarkedDestination dst(16);
        EXPECT_EQ(olksInsert_8u(c.nullSrc ? nullptr : bytes(src), c.srcLen, c.nullInsert ? nullptr : bytes(ins),
                                c.insertLen, c.nullDst ? nullptr : dst.data(), c.start),
                  c.expected)
            << "srcLen " << c.srcLen << " insertLen " << c.insertLen << " start " << c.start;
        EXPECT_TRUE(dst.untouched());
    }
}

TEST(Insert, KnownResults) {
    // Covers insertion at the front, at the very end (start equal to the source length, 5 for
    // "hello") and in the middle, then the cases where one or both inputs are empty.
    struct Case {
        std::string src, insert;
        int32_t start;
        std::string expected;
    } cases[] = {
        {"world", "hello ", 0, "hello world"},
        {"hello", " world", 5, "hello world"},
        {"helo", "l", 2, "hello"},
        {"", "abc", 0, "abc"},
        // An empty insertion still delivers the whole source.
        {"unchanged", "", 4, "unchanged"},
        {"", "", 0, ""},
    };
    for (const Case& c : cases) {
        // The destination has exactly the size of the result, so a single byte written too many
        // hits the canary. For the last row that size is zero.
        MarkedDestination dst(c.expected.size());
        // ASSERT and not EXPECT: after a failed call the contents would mean nothing, so the test
        // stops here.
        ASSERT_EQ(olksInsert_8u(bytes(c.src), static_cast<int32_t>(c.src.size()), bytes(c.insert),
                                static_cast<int32_t>(c.insert.size()), dst.data(), c.start),
                  olkResultOk);
        EXPECT_EQ(dst.contents(), c.expected);
        EXPECT_TRUE(dst.buffer.intact());
    }
}

// Requires start <= src.size(), since substr throws std::out_of_range beyond that. At start ==
// src.size() the second substr is empty and the insertion is simply appended.
std::string modelInsert(const std::string& src, const std::string& ins, size_t start) {
    return src.substr(0, start) + ins + src.substr(start);
}

TEST(Insert, MatchesTheModelAtEveryLengthAndAlignment) {
    std::mt19937 rng(17);
    for (size_t len = 0; len <= 300; ++len) {
        const std::string text = randomString(rng, len);
        // The insertion length runs through 0 to 69 independently of the source length: len 10
        // gives 130 % 70 = 60, and len 70 gives 0, an empty insertion.
        const std::string ins = randomString(rng, (len * 13) % 70);
        // The parity of len picks the side for the source and its remainder by 3 the side for the
        // insertion. Within six consecutive lengths all four combinations occur, so reads before
        // the start and reads past the end are both caught for each input.
        GuardedBuffer src(text.data(), len, len % 2 ? Placement::AgainstEnd : Placement::AgainstStart);
        GuardedBuffer insert(ins.data(), ins.size(), len % 3 ? Placement::AgainstStart : Placement::AgainstEnd);
        // Front, a third of the way in, and the end. For lengths below 3 some of these coincide,
        // which only repeats a case.
        for (size_t start : {size_t{0}, len / 3, len}) {
            // Sized exactly for the result. The alignment depends on start too, so the three
            // positions of one length usually meet different destination alignments.
            MarkedDestination dst(len + ins.size(), (len + start) % 64);
            ASSERT_EQ(olksInsert_8u(src.data(), static_cast<int32_t>(len), insert.data(),
                                    static_cast<int32_t>(ins.size()), dst.data(), static_cast<int32_t>(start)),
                      olkResultOk);
            ASSERT_EQ(dst.contents(), modelInsert(text, ins, start)) << "len " << len << " start " << start;
            ASSERT_TRUE(dst.buffer.intact());
        }
    }
}

// The tail moves up by the insert length inside the same buffer, so it must
// go through the overlap-safe move, at every size of the block engine.
TEST(Insert, DestinationMayBeTheSourceItself) {
    std::mt19937 rng(23);
    // The lengths go from a single byte to tens of thousands so that short and long moves are both
    // covered.
    for (size_t len : {1, 100, 300, 20000, 40000}) {
        const std::string text = randomString(rng, len);
        // Whether the tail overlaps its new place depends on this length. With len 300 and start
        // 150, the 150-byte tail moves from offset 150 to 157 for an insertion of 7 and overlaps
        // itself by 143 bytes; for an insertion of 300 it moves to 450 and does not overlap.
        for (size_t insertLen : {1, 7, 64, 300}) {
            const std::string ins = randomString(rng, insertLen);
            for (size_t start : {size_t{0}, len / 2, len}) {
                // The buffer must hold the grown text from the start: the source fills only its
                // first len bytes and the remaining insertLen bytes are room for the tail.
                CanaryBuffer buffer(len + insertLen, (len + insertLen) % 64);
                std::memcpy(buffer.data(), text.data(), len);
                // Source and destination are the same pointer, while the insertion lives in
                // separate storage. The bytes before start are already in place. The tail has to
                // move before the insertion is written, or the insertion would overwrite tail
                // bytes not yet saved.
                ASSERT_EQ(olksInsert_8u(buffer.data(), static_cast<int32_t>(len), bytes(ins),
                                        static_cast<int32_t>(insertLen), buffer.data(), static_cast<int32_t>(start)),
                          olkResultOk);
                ASSERT_EQ(str(buffer.data(), len + insertLen), modelInsert(text, ins, start))
                    << "len " << len << " insert " << insertLen << " start " << start;
                ASSERT_TRUE(buffer.intact());
            }
        }
    }
}

// ---- olksInsert_8u_I ----

TEST(InsertInPlace, ArgumentChecksComeInOrderAndChangeNothing) {
    const std::string ins = "XY";
    // The third row pairs a null length pointer with a negative insertLen, so null must win. In
    // the two overflow rows start lies within the claimed buffer length, which leaves the growth
    // check as the only reason to refuse: 2 + (INT32_MAX - 1) and INT32_MAX + 1 both exceed
    // INT32_MAX by one.
    struct Case {
        bool nullInsert, nullBuffer, nullLength;
        int32_t insertLen, bufferLen, start;
        OlkResult expected;
    } cases[] = {
        {true, false, false, 2, 4, 0, olkResultNullPtr},
        {false, true, false, 2, 4, 0, olkResultNullPtr},
        {false, false, true, -2, 4, 0, olkResultNullPtr},
        {false, false, false, -1, -1, 0, olkResultNegativeLength},
        {false, false, false, 2, -1, 0, olkResultNegativeLength},
        {false, false, false, 2, 4, -1, olkResultNegativeLength},
        {false, false, false, 2, 4, 5, olkResultNegativeLength},
        {false, false, false, 0, 4, 5, olkResultNegativeLength},
        // The grown length would not fit a signed 32-bit length.
        {false, false, false, 2, INT32_MAX - 1, INT32_MAX - 1, olkResultNegativeLength},
        {false, false, false, INT32_MAX, 1, 0, olkResultNegativeLength},
    };
    for (const Case& c : cases) {
        // Some rows claim far more bytes than this array has, so the call must reject them from
        // the numbers alone, before it touches memory. The rest of the array is zero, which ends
        // the string comparison below right after "abcd".
        char buffer[16] = "abcd";
        // Set afresh for each row, because the function takes the length by pointer and would
        // update it on success. A refused call has to leave it as it was.
        int32_t length = c.bufferLen;
        EXPECT_EQ(olksInsert_8u_I(c.nullInsert ? nullptr : bytes(ins), c.insertLen,
                                  c.nullBuffer ? nullptr : reinterpret_cast<uint8_t*>(buffer),
                                  c.nullLength ? nullptr : &length, c.start),
                  c.expected)
            << "insertLen " << c.insertLen << " bufferLen " << c.bufferLen << " start " << c.start;
        EXPECT_EQ(length, c.bufferLen);
        EXPECT_EQ(std::string(buffer), "abcd");
    }
}

TEST(InsertInPlace, MatchesTheModel) {
    std::mt19937 rng(19);
    for (size_t len = 0; len <= 300; ++len) {
        const std::string text = randomString(rng, len);
        const std::string ins = randomString(rng, (len * 7) % 50);
        for (size_t start : {size_t{0}, len / 2, len}) {
            // The function is told only the current length, not the capacity, so providing room
            // for the insertion is up to the caller. Here the room is exact and any overrun
            // reaches the canary.
            CanaryBuffer buffer(len + ins.size(), (len * 3 + start) % 64);
            // memcpy requires valid pointers even for zero bytes, so the empty text skips it.
            if (len > 0) std::memcpy(buffer.data(), text.data(), len);
            int32_t length = static_cast<int32_t>(len);
            ASSERT_EQ(olksInsert_8u_I(bytes(ins), static_cast<int32_t>(ins.size()), buffer.data(), &length,
                                      static_cast<int32_t>(start)),
                      olkResultOk);
            // The length goes in as the old size and must come back as the new one.
            ASSERT_EQ(length, static_cast<int32_t>(len + ins.size()));
            ASSERT_EQ(str(buffer.data(), len + ins.size()), modelInsert(text, ins, start))
                << "len " << len << " start " << start;
            ASSERT_TRUE(buffer.intact());
        }
    }
}

// ---- olksRemove_8u ----

TEST(Remove, ArgumentChecksComeInOrderAndWriteNothing) {
    const std::string src = "abcdef";
    // A range may end exactly at srcLen but not beyond it: start 5 with len 2 ends at 7 and fails
    // for 6 bytes. Start 7 with len 0 removes nothing and is still refused. In the overflow rows a
    // wrapped 32-bit sum would be INT32_MIN or, for twice INT32_MAX, -2, and would wrongly pass a
    // plain "not above srcLen" comparison.
    struct Case {
        bool nullSrc, nullDst;
        int32_t srcLen, start, len;
        OlkResult expected;
    } cases[] = {
        {true, false, 6, 0, 1, olkResultNullPtr},
        {false, true, 6, 0, 1, olkResultNullPtr},
        {false, true, -6, -1, -1, olkResultNullPtr},
        {false, false, 6, 0, -1, olkResultNegativeLength},
        {false, false, 6, -1, 1, olkResultNegativeLength},
        {false, false, 6, 5, 2, olkResultNegativeLength},
        {false, false, 6, 7, 0, olkResultNegativeLength},
        {false, false, -1, 0, 0, olkResultNegativeLength},
        // The sum of start and length would overflow a 32-bit value.
        {false, false, 6, INT32_MAX, 1, olkResultNegativeLength},
        {false, false, 6, 1, INT32_MAX, olkResultNegativeLength},
        {false, false, 6, INT32_MAX, INT32_MAX, olkResultNegativeLength},
    };
    for (const Case& c : cases) {
        MarkedDestination dst(16);
        EXPECT_EQ(olksRemove_8u(c.nullSrc ? nullptr : bytes(src), c.srcLen, c.nullDst ? nullptr : dst.data(), c.start,
                                c.len),
                  c.expected)
            << "srcLen " << c.srcLen << " start " << c.start << " len " << c.len;
        EXPECT_TRUE(dst.untouched());
    }
}

TEST(Remove, KnownResults) {
    // Removing zero bytes still has to copy the whole source, also with start at the very end.
    // Removing everything is valid and leaves an empty destination.
    struct Case {
        std::string src;
        int32_t start, len;
        std::string expected;
    } cases[] = {
        {"hello world", 5, 6, "hello"},
        {"hello world", 0, 6, "world"},
        {"hello world", 2, 0, "hello world"},
        {"hello", 0, 5, ""},
        {"hello", 5, 0, "hello"},
        {"", 0, 0, ""},
        {"abcdef", 1, 4, "af"},
    };
    for (const Case& c : cases) {
        MarkedDestination dst(c.expected.size());
        ASSERT_EQ(olksRemove_8u(bytes(c.src), static_cast<int32_t>(c.src.size()), dst.data(), c.start, c.len),
                  olkResultOk);
        EXPECT_EQ(dst.contents(), c.expected);
        EXPECT_TRUE(dst.buffer.intact());
    }
}

TEST(Remove, MatchesTheModelAtEveryLengthAndAlignment) {
    std::mt19937 rng(23);
    for (size_t len = 0; len <= 300; ++len) {
        const std::string text = randomString(rng, len);
        GuardedBuffer src(text.data(), len, len % 2 ? Placement::AgainstStart : Placement::AgainstEnd);
        for (size_t start : {size_t{0}, len / 4, len}) {
            // Removes a quarter, a half or three quarters of what follows start, rounded down, so
            // start + count never exceeds len. For len 100 and start 25 the tail is 75 bytes and
            // 100 % 3 is 1, giving 75 * 2 / 4 = 37. At start == len the count is 0.
            const size_t count = (len - start) * ((len % 3) + 1) / 4;
            // Exactly the remaining bytes, so copying the tail with its old length would run into
            // the canary.
            MarkedDestination dst(len - count, (len * 5 + start) % 64);
            ASSERT_EQ(olksRemove_8u(src.data(), static_cast<int32_t>(len), dst.data(), static_cast<int32_t>(start),
                                    static_cast<int32_t>(count)),
                      olkResultOk);
            ASSERT_EQ(dst.contents(), text.substr(0, start) + text.substr(start + count))
                << "len " << len << " start " << start << " count " << count;
            ASSERT_TRUE(dst.buffer.intact());
        }
    }
}

// ---- olksRemove_8u_I ----

TEST(RemoveInPlace, ArgumentChecksComeInOrderAndChangeNothing) {
    // The two rows with bufferLen -1 show that the stored length is validated itself, even when
    // start and len are both zero. Start 3 with len 2 ends at 5, past the 4 bytes. The last row
    // would wrap to -2 if added in 32 bits.
    struct Case {
        bool nullBuffer, nullLength;
        int32_t bufferLen, start, len;
        OlkResult expected;
    } cases[] = {
        {true, false, 4, 0, 1, olkResultNullPtr},
        {false, true, 4, 0, 1, olkResultNullPtr},
        {false, false, -1, 0, -1, olkResultNegativeLength},
        {false, false, -1, 0, 0, olkResultNegativeLength},
        {false, false, 4, -1, 0, olkResultNegativeLength},
        {false, false, 4, 3, 2, olkResultNegativeLength},
        {false, false, 4, INT32_MAX, INT32_MAX, olkResultNegativeLength},
    };
    for (const Case& c : cases) {
        char buffer[8] = "abcd";
        int32_t length = c.bufferLen;
        EXPECT_EQ(olksRemove_8u_I(c.nullBuffer ? nullptr : reinterpret_cast<uint8_t*>(buffer),
                                  c.nullLength ? nullptr : &length, c.start, c.len),
                  c.expected)
            << "bufferLen " << c.bufferLen << " start " << c.start << " len " << c.len;
        EXPECT_EQ(length, c.bufferLen);
        EXPECT_EQ(std::string(buffer), "abcd");
    }
}

TEST(RemoveInPlace, MatchesTheModel) {
    std::mt19937 rng(29);
    for (size_t len = 0; len <= 300; ++len) {
        const std::string text = randomString(rng, len);
        for (size_t start : {size_t{0}, len / 3, len}) {
            // Unlike the copying test this one reaches four quarters: when len % 4 is 3 the whole
            // tail goes. For len 7 and start 0 the count is 7 * 4 / 4 = 7 and the text ends up
            // empty.
            const size_t count = (len - start) * ((len % 4) + 1) / 4;
            // Removal never needs extra room, so the buffer is just the text. The tail moves down
            // within it and may overlap its old place.
            CanaryBuffer buffer(len, (len * 11 + start) % 64);
            if (len > 0) std::memcpy(buffer.data(), text.data(), len);
            int32_t length = static_cast<int32_t>(len);
            ASSERT_EQ(olksRemove_8u_I(buffer.data(), &length, static_cast<int32_t>(start), static_cast<int32_t>(count)),
                      olkResultOk);
            ASSERT_EQ(length, static_cast<int32_t>(len - count));
            // Only the first len - count bytes are compared. What the buffer holds after the new
            // length is left open by this test.
            ASSERT_EQ(str(buffer.data(), len - count), text.substr(0, start) + text.substr(start + count))
                << "len " << len << " start " << start << " count " << count;
            ASSERT_TRUE(buffer.intact());
        }
    }
}

// ---- olksConcat_8u ----

TEST(Concat, ArgumentChecksComeInOrderAndWriteNothing) {
    const std::string a = "ab", b = "cd";
    // The fourth row has a null destination and two negative lengths, so the null check must come
    // first. The last two rows make one length negative at a time to show that both are checked.
    struct Case {
        bool nullFirst, nullSecond, nullDst;
        int32_t len1, len2;
        OlkResult expected;
    } cases[] = {
        {true, false, false, 2, 2, olkResultNullPtr},     {false, true, false, 2, 2, olkResultNullPtr},
        {false, false, true, 2, 2, olkResultNullPtr},     {false, false, true, -1, -1, olkResultNullPtr},
        {false, false, false, -1, 2, olkResultNegativeLength}, {false, false, false, 2, -1, olkResultNegativeLength},
    };
    for (const Case& c : cases) {
        // Twice the 4 bytes a valid call would write, so a premature copy stays visible.
        MarkedDestination dst(8);
        EXPECT_EQ(olksConcat_8u(c.nullFirst ? nullptr : bytes(a), c.len1, c.nullSecond ? nullptr : bytes(b), c.len2,
                                c.nullDst ? nullptr : dst.data()),
                  c.expected);
        EXPECT_TRUE(dst.untouched());
    }
}

TEST(Concat, MatchesTheModelAtEveryLengthAndAlignment) {
    std::mt19937 rng(31);
    for (size_t len = 0; len <= 300; ++len) {
        // 17 and 301 share no factor, so the second length takes each value from 0 to 300 once, in
        // a scattered order: len 100 pairs with 1700 % 301 = 195. Only len 0 gives two empty
        // inputs.
        const std::string first = randomString(rng, len), second = randomString(rng, (len * 17) % 301);
        // As in the insertion test, parity and remainder by 3 together put the two inputs at all
        // four combinations of sides, so a read outside either one faults.
        GuardedBuffer a(first.data(), first.size(), len % 2 ? Placement::AgainstEnd : Placement::AgainstStart);
        GuardedBuffer b(second.data(), second.size(), len % 3 ? Placement::AgainstStart : Placement::AgainstEnd);
        MarkedDestination dst(first.size() + second.size(), len % 64);
        ASSERT_EQ(olksConcat_8u(a.data(), static_cast<int32_t>(first.size()), b.data(),
                                static_cast<int32_t>(second.size()), dst.data()),
                  olkResultOk);
        ASSERT_EQ(dst.contents(), first + second) << "lengths " << first.size() << " and " << second.size();
        ASSERT_TRUE(dst.buffer.intact());
    }
}

}  // namespace
