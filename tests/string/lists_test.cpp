// Joining string lists and splitting a string into a list of slots.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "olkch.h"
#include "support/guarded_buffer.h"

namespace {

using olktest::CanaryBuffer;
using olktest::GuardedBuffer;

// Checks joining a list of strings, with and without a delimiter, and splitting a string into
// slots supplied by the caller. InputList and Slots turn strings and capacities into the parallel
// pointer and length arrays the calls take, and simple string models give the expected results for
// random input. Outputs filled with '#' and canary buffers reveal writes where none belong. A
// split uses the length array and the count as both input and output, so Slots describes
// capacities before the call and fields after it.
const uint8_t* bytes(const std::string& s) { return reinterpret_cast<const uint8_t*>(s.data()); }
std::string str(const uint8_t* p, size_t len) { return std::string(reinterpret_cast<const char*>(p), len); }

// An input list built from strings; single elements can be spoiled.
struct InputList {
    // The pointers are taken from the member strings, since items has been moved from. They stay
    // valid only while those strings are left alone, and a copied InputList would still point into
    // the original.
    explicit InputList(std::vector<std::string> items) : strings(std::move(items)) {
        for (const std::string& s : strings) {
            ptrs.push_back(bytes(s));
            lens.push_back(static_cast<int32_t>(s.size()));
        }
    }
    int32_t count() const { return static_cast<int32_t>(strings.size()); }
    std::vector<std::string> strings;
    std::vector<const uint8_t*> ptrs;
    std::vector<int32_t> lens;
};

OlkResult concatPlain(const uint8_t* const* srcs, const int32_t* lens, int32_t count, uint8_t* dst) {
    return olksConcat_8u_D2L(srcs, lens, count, dst);
}
OlkResult concatComma(const uint8_t* const* srcs, const int32_t* lens, int32_t count, uint8_t* dst) {
    return olksConcatC_8u_D2L(srcs, lens, count, ',', dst);
}

struct Join {
    const char* name;
    OlkResult (*fn)(const uint8_t* const*, const int32_t*, int32_t, uint8_t*);
    std::string delimiter;
};
// The order is relied on: tests that keep two expected results use index 0 for the plain join and
// 1 for the comma.
const Join kJoins[] = {{"Concat_D2L", concatPlain, ""}, {"ConcatC_D2L", concatComma, ","}};

// Puts the delimiter before each item but the first, so empty items still show: {"a", "", "b"}
// with a comma gives "a,,b", and three empty items give ",,".
std::string modelJoin(const std::vector<std::string>& items, const std::string& delimiter) {
    std::string out;
    for (size_t i = 0; i < items.size(); ++i) out += (i > 0 ? delimiter : "") + items[i];
    return out;
}

TEST(ConcatList, FixedArgumentChecksComeInOrderAndWriteNothing) {
    InputList list({"ab", "cd"});
    for (const Join& join : kJoins) {
        // A null destination with count 0 must report the null pointer, so pointers are checked
        // before the count. Zero is rejected just like -1: an empty list isn't a valid join.
        struct Case {
            bool nullPtrs, nullLens, nullDst;
            int32_t count;
            OlkResult expected;
        } cases[] = {
            {true, false, false, 2, olkResultNullPtr},  {false, true, false, 2, olkResultNullPtr},
            {false, false, true, 2, olkResultNullPtr},  {false, false, true, 0, olkResultNullPtr},
            {false, false, false, 0, olkResultSize},    {false, false, false, -1, olkResultSize},
        };
        for (const Case& c : cases) {
            CanaryBuffer dst(8);
            std::memset(dst.data(), '#', 8);
            EXPECT_EQ(join.fn(c.nullPtrs ? nullptr : list.ptrs.data(), c.nullLens ? nullptr : list.lens.data(),
                              c.count, c.nullDst ? nullptr : dst.data()),
                      c.expected)
                << join.name << " count " << c.count;
            EXPECT_EQ(str(dst.data(), 8), "########") << join.name;
        }
    }
}

// A bad element stops the join; the elements before it are already written.
TEST(ConcatList, BadElementStopsAfterTheEarlierElements) {
    // With element 2 bad, the comma join has written "a,b" and not "a,b,": a delimiter mustn't
    // appear until the element after it has passed its checks.
    struct Case {
        size_t badIndex;
        bool nullPointer;
        OlkResult expected;
        std::string written[2];
    } cases[] = {
        {0, true, olkResultNullPtr, {"", ""}},
        {0, false, olkResultNegativeLength, {"", ""}},
        {2, true, olkResultNullPtr, {"ab", "a,b"}},
        {2, false, olkResultNegativeLength, {"ab", "a,b"}},
    };
    for (const Case& c : cases) {
        for (int j = 0; j < 2; ++j) {
            InputList list({"a", "b", "cc", "d"});
            if (c.nullPointer) {
                list.ptrs[c.badIndex] = nullptr;
                // A null element with a negative length reports the pointer.
                list.lens[c.badIndex] = -1;
            } else {
                list.lens[c.badIndex] = -1;
            }
            CanaryBuffer dst(16);
            std::memset(dst.data(), '#', 16);
            EXPECT_EQ(kJoins[j].fn(list.ptrs.data(), list.lens.data(), list.count(), dst.data()), c.expected)
                << kJoins[j].name << " bad element " << c.badIndex;
            // Pads with '#' to the full 16 bytes, so one comparison checks both what was written
            // and what was left alone: "a,b" is followed by 13 of them.
            const std::string expected = c.written[j] + std::string(16 - c.written[j].size(), '#');
            EXPECT_EQ(str(dst.data(), 16), expected) << kJoins[j].name;
            EXPECT_TRUE(dst.intact());
        }
    }
}

TEST(ConcatList, KnownResults) {
    struct Case {
        std::vector<std::string> items;
        std::string plain, delimited;
    } cases[] = {
        {{"one"}, "one", "one"},
        {{"a", "b", "c"}, "abc", "a,b,c"},
        {{"", "", ""}, "", ",,"},
        {{"a", "", "b"}, "ab", "a,,b"},
        {{"", "x"}, "x", ",x"},
        {{"x", ""}, "x", "x,"},
    };
    for (const Case& c : cases) {
        InputList list(c.items);
        const std::string expected[2] = {c.plain, c.delimited};
        for (int j = 0; j < 2; ++j) {
            // Exactly the size of the result, so a delimiter written after the last item would
            // land outside it. Three empty items give the plain join a buffer of size 0.
            CanaryBuffer dst(expected[j].size());
            ASSERT_EQ(kJoins[j].fn(list.ptrs.data(), list.lens.data(), list.count(), dst.data()), olkResultOk);
            EXPECT_EQ(str(dst.data(), dst.size()), expected[j]) << kJoins[j].name;
            EXPECT_TRUE(dst.intact()) << kJoins[j].name;
        }
    }
}

TEST(ConcatList, MatchesTheModelOverManyShapes) {
    std::mt19937 rng(37);
    for (int round = 0; round < 300; ++round) {
        std::vector<std::string> items(1 + rng() % 8);
        for (std::string& s : items) {
            // About a third of the items are forced empty, which brings delimiters together and to
            // the ends; the others get 0 to 79 bytes.
            s.resize(rng() % 3 == 0 ? 0 : rng() % 80);
            // Any byte value may occur, including 0 and ',': a join goes by the lengths and must
            // copy these as plain data.
            for (char& ch : s) ch = static_cast<char>(rng());
        }
        // Every element against a guard page, so no byte past it is read.
        std::vector<std::unique_ptr<GuardedBuffer>> guarded;
        std::vector<const uint8_t*> ptrs;
        std::vector<int32_t> lens;
        for (const std::string& s : items) {
            guarded.push_back(std::make_unique<GuardedBuffer>(s.data(), s.size()));
            ptrs.push_back(guarded.back()->data());
            lens.push_back(static_cast<int32_t>(s.size()));
        }
        for (const Join& join : kJoins) {
            const std::string expected = modelJoin(items, join.delimiter);
            CanaryBuffer dst(expected.size(), static_cast<size_t>(round) % 64);
            ASSERT_EQ(join.fn(ptrs.data(), lens.data(), static_cast<int32_t>(items.size()), dst.data()), olkResultOk);
            ASSERT_EQ(str(dst.data(), dst.size()), expected) << join.name << " round " << round;
            ASSERT_TRUE(dst.intact());
        }
    }
}

// ---- olksSplitC_8u_D2L ----

// Output slots with their capacities; every slot is a canary buffer.
struct Slots {
    // The capacities go into lens, where the split reads them and later stores field lengths. A
    // capacity of 0 or less gives an empty buffer, while lens keeps the number as given.
    explicit Slots(std::vector<int32_t> capacities) : lens(capacities) {
        for (int32_t capacity : capacities) {
            buffers.push_back(std::make_unique<CanaryBuffer>(static_cast<size_t>(capacity > 0 ? capacity : 0)));
            std::memset(buffers.back()->data(), '#', buffers.back()->size());
            ptrs.push_back(buffers.back()->data());
        }
        count = static_cast<int32_t>(capacities.size());
    }
    // Valid only for slots the split has filled; in others lens still holds the capacity, or a
    // negative test value that would turn into a huge size.
    std::string field(size_t i) const { return str(ptrs[i], static_cast<size_t>(lens[i])); }
    bool intact() const {
        for (const auto& b : buffers)
            if (!b->intact()) return false;
        return true;
    }
    std::vector<std::unique_ptr<CanaryBuffer>> buffers;
    std::vector<uint8_t*> ptrs;
    std::vector<int32_t> lens;
    int32_t count;
};

OlkResult split(const std::string& src, uint8_t delim, Slots& slots) {
    return olksSplitC_8u_D2L(bytes(src), static_cast<int32_t>(src.size()), delim, slots.ptrs.data(),
                             slots.lens.data(), &slots.count);
}

TEST(Split, FixedArgumentChecksComeInOrderAndWriteNothing) {
    const std::string src = "a,b";
    // Rows with several errors fix the order: null pointers first, then a negative source length,
    // then a count below 1. The last row shows that an empty source still needs a positive count,
    // though it would fill no slot.
    struct Case {
        bool nullSrc, nullPtrs, nullLens, nullCount;
        int32_t srcLen, count;
        OlkResult expected;
    } cases[] = {
        {true, false, false, false, 3, 2, olkResultNullPtr},
        {false, true, false, false, 3, 2, olkResultNullPtr},
        {false, false, true, false, 3, 2, olkResultNullPtr},
        {false, false, false, true, 3, 2, olkResultNullPtr},
        {false, false, false, true, -1, 0, olkResultNullPtr},
        {false, false, false, false, -1, 0, olkResultNegativeLength},
        {false, false, false, false, 3, 0, olkResultSize},
        {false, false, false, false, 3, -1, olkResultSize},
        {false, false, false, false, 0, 0, olkResultSize},
    };
    for (const Case& c : cases) {
        Slots slots({4, 4});
        slots.count = c.count;
        EXPECT_EQ(olksSplitC_8u_D2L(c.nullSrc ? nullptr : bytes(src), c.srcLen, ',',
                                    c.nullPtrs ? nullptr : slots.ptrs.data(), c.nullLens ? nullptr : slots.lens.data(),
                                    c.nullCount ? nullptr : &slots.count),
                  c.expected)
            << "srcLen " << c.srcLen << " count " << c.count;
        EXPECT_EQ(slots.count, c.count);
        EXPECT_EQ(slots.lens, (std::vector<int32_t>{4, 4}));
        EXPECT_EQ(str(slots.ptrs[0], 4), "####");
    }
}

// A bad slot stops the split: earlier slots hold their fields, the count is
// left as passed in, and the bad slot and those after it are untouched.
TEST(Split, BadSlotStopsAfterTheEarlierSlots) {
    for (bool nullPointer : {true, false}) {
        Slots slots({4, 4, 4});
        if (nullPointer)
            slots.ptrs[1] = nullptr;
        else
            slots.lens[1] = -3;
        EXPECT_EQ(split("ab,cd,ef", ',', slots), nullPointer ? olkResultNullPtr : olkResultNegativeLength);
        EXPECT_EQ(slots.count, 3);
        // The first slot was finished before the second was examined: its capacity of 4 has become
        // the length 2.
        EXPECT_EQ(slots.lens[0], 2);
        EXPECT_EQ(slots.field(0), "ab");
        EXPECT_EQ(slots.lens[1], nullPointer ? 4 : -3);
        EXPECT_EQ(slots.lens[2], 4);
        EXPECT_EQ(str(slots.buffers[2]->data(), 4), "####");
    }
}

// Slots past the last field are never examined.
TEST(Split, SlotsAfterTheLastFieldAreNotChecked) {
    Slots slots({4, 4, 4});
    slots.ptrs[2] = nullptr;
    slots.lens[2] = -1;
    EXPECT_EQ(split("ab,cd", ',', slots), olkResultOk);
    EXPECT_EQ(slots.count, 2);
}

TEST(Split, KnownResults) {
    // A delimiter at the end opens no further field, so "a,b," needs two slots. A field too long
    // for its slot is cut and the split goes on: "toolong,x" with a first capacity of 3 gives
    // "too" and "x". Running out of slots outranks truncation when both happen, as in
    // "toolong,x,y".
    struct Case {
        std::string src;
        std::vector<int32_t> capacities;
        OlkResult expected;
        std::vector<std::string> fields;
    } cases[] = {
        {"a,b,c", {4, 4, 4, 4}, olkResultOk, {"a", "b", "c"}},
        {",a", {4, 4, 4}, olkResultOk, {"", "a"}},
        {"a,,b", {4, 4, 4}, olkResultOk, {"a", "", "b"}},
        {"a,b,", {4, 4, 4}, olkResultOk, {"a", "b"}},
        {",", {4, 4}, olkResultOk, {""}},
        {",,", {4, 4, 4}, olkResultOk, {"", ""}},
        {"", {4}, olkResultOk, {}},
        {"no delimiter", {16}, olkResultOk, {"no delimiter"}},
        {"first,second", {8}, olkResultSlotsExhausted, {"first"}},
        {"a,b,c", {4, 4}, olkResultSlotsExhausted, {"a", "b"}},
        // A trailing delimiter leaves nothing behind, so the slots suffice.
        {"a,b,", {4, 4}, olkResultOk, {"a", "b"}},
        {"toolong,x", {3, 4}, olkResultFieldTruncated, {"too", "x"}},
        {"abc,x", {0, 4}, olkResultFieldTruncated, {"", "x"}},
        {",x", {0, 4}, olkResultOk, {"", "x"}},
        {"toolong,x,y", {3, 4}, olkResultSlotsExhausted, {"too", "x"}},
        {"exact,fit", {5, 3}, olkResultOk, {"exact", "fit"}},
    };
    for (const Case& c : cases) {
        Slots slots(c.capacities);
        EXPECT_EQ(split(c.src, ',', slots), c.expected) << '"' << c.src << '"';
        // Fatal on a mismatch, because the next loop calls field(i) for the expected number of
        // fields, and an unfilled slot has no field length.
        ASSERT_EQ(slots.count, static_cast<int32_t>(c.fields.size())) << '"' << c.src << '"';
        for (size_t i = 0; i < c.fields.size(); ++i) EXPECT_EQ(slots.field(i), c.fields[i]) << '"' << c.src << '"';
        for (size_t i = c.fields.size(); i < c.capacities.size(); ++i)
            EXPECT_EQ(slots.lens[i], c.capacities[i]) << "unused slot " << i;
        EXPECT_TRUE(slots.intact());
    }
}

// The loop stops once start reaches the size, so nothing follows a final delimiter. For "a,b,"
// start goes 0, 2, 4 and ends there with two fields; for ",a" the first field is empty.
std::vector<std::string> modelSplit(const std::string& src, char delim) {
    std::vector<std::string> fields;
    size_t start = 0;
    while (start < src.size()) {
        const size_t end = src.find(delim, start);
        if (end == std::string::npos) {
            fields.push_back(src.substr(start));
            break;
        }
        fields.push_back(src.substr(start, end - start));
        start = end + 1;
    }
    return fields;
}

// Splitting with room for everything, then joining, gives the source back.
TEST(Split, RoundTripsThroughTheDelimitedJoin) {
    std::mt19937 rng(41);
    for (size_t len = 0; len <= 300; ++len) {
        std::string text(len, '\0');
        for (char& ch : text) ch = rng() % 5 == 0 ? ';' : static_cast<char>('a' + rng() % 26);
        // A final ';' yields no field, so the join couldn't put it back: "ab;" would return as
        // "ab".
        if (len > 0 && text.back() == ';') text.back() = 'z';
        GuardedBuffer src(text.data(), len);
        const std::vector<std::string> expected = modelSplit(text, ';');
        // One slot more than needed keeps the count positive for the empty text, which would
        // otherwise be rejected. A capacity of len fits the longest possible field, so nothing is
        // truncated.
        Slots slots(std::vector<int32_t>(expected.size() + 1, static_cast<int32_t>(len)));
        ASSERT_EQ(olksSplitC_8u_D2L(src.data(), static_cast<int32_t>(len), ';', slots.ptrs.data(), slots.lens.data(),
                                    &slots.count),
                  olkResultOk);
        ASSERT_EQ(slots.count, static_cast<int32_t>(expected.size())) << text;
        for (size_t i = 0; i < expected.size(); ++i) ASSERT_EQ(slots.field(i), expected[i]) << text;
        CanaryBuffer joined(len);
        std::vector<const uint8_t*> ptrs(slots.ptrs.begin(), slots.ptrs.end());
        // The empty text gives no fields, and the join rejects a count of 0.
        if (slots.count > 0) {
            // The split has replaced the capacities in slots.lens with field lengths, so the array
            // serves directly as the join's input; the spare slot lies beyond the count.
            ASSERT_EQ(olksConcatC_8u_D2L(ptrs.data(), slots.lens.data(), slots.count, ';', joined.data()), olkResultOk);
            ASSERT_EQ(str(joined.data(), len), text);
        }
        ASSERT_TRUE(slots.intact() && joined.intact());
    }
}

}  // namespace
