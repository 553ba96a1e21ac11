// The byte-set table and its search kernels, every implementation this
// processor runs, against the plain definition: sets of every kind (empty,
// the few-value sizes, high bytes, complements, all 256 values), members at
// the first and last byte, every length to 200 and beyond the vector loops,
// every alignment, with inaccessible pages on both sides of the source.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <random>
#include <type_traits>
#include <vector>

#include "kernels/byte_set.h"
#include "support/byte_set_fixture.h"
#include "support/guarded_buffer.h"
#include "support/isa_scope.h"

namespace {

using olk::kernels::ByteSetTable;
using olktest::GuardedBuffer;
using olktest::Isa;

// Reference set of 256 bits, one per byte value. Value v lives in word v >> 6 at bit v & 63, so
// 'a' (97) is bit 33 of word 1 and 0xFF is bit 63 of word 3. The same four words are handed to
// prepareByteSetTable, so this layout has to match what that function reads.
struct Bitmap {
    uint64_t words[4] = {0, 0, 0, 0};
    // The shift binds tighter than &, so the word is shifted down first and then masked to one
    // bit.
    bool has(uint8_t v) const { return (words[v >> 6] >> (v & 63) & 1) != 0; }
    // The one must be 64 bits wide, because the shift count goes up to 63.
    void add(uint8_t v) { words[v >> 6] |= uint64_t{1} << (v & 63); }
};

// Returns the lowest matching index, or -1 when nothing matches or len is 0.
int32_t modelFirst(const uint8_t* src, int32_t len, const Bitmap& set) {
    for (int32_t i = 0; i < len; ++i)
        if (set.has(src[i])) return i;
    return -1;
}

int32_t modelLast(const uint8_t* src, int32_t len, const Bitmap& set) {
    // With len 0 the index starts at -1, so the loop body is skipped and the result is -1.
    for (int32_t i = len - 1; i >= 0; --i)
        if (set.has(src[i])) return i;
    return -1;
}

using Search = int32_t (*)(const uint8_t*, int32_t, const ByteSetTable&);
using ListSearch = int32_t (*)(const uint8_t*, int32_t, const uint8_t*, int32_t);

// The kernels of one instruction set as direct function pointers, so that the tests call a chosen
// implementation. first and last search with a prepared table, the other two take the list of
// bytes itself.
struct Implementation {
    Isa isa;
    Search first, last;
    ListSearch firstOfBytes, lastOfBytes;
};

std::vector<Implementation> implementations() {
    namespace k = olk::kernels;
    std::vector<Implementation> all;
    for (Isa isa : olktest::runnableIsas()) {
        // Any instruction set other than Avx2 is paired with the portable kernels, so a new one
        // needs its own branch here before its kernels are tested.
        if (isa == Isa::Avx2)
            all.push_back({isa, k::avx2::findFirstInByteSet, k::avx2::findLastInByteSet, k::avx2::findFirstOfBytes,
                           k::avx2::findLastOfBytes});
        else
            all.push_back({isa, k::portable::findFirstInByteSet, k::portable::findLastInByteSet,
                           k::portable::findFirstOfBytes, k::portable::findLastOfBytes});
    }
    return all;
}

// Named sets: the fixture's sizes around the kernels' boundaries, and
// shapes that stress one part of the table each.
std::vector<Bitmap> sets() {
    std::vector<Bitmap> all;
    for (int32_t size : olktest::kSetSizesAroundKernelBoundaries) {
        const olktest::ByteSetFixture fixture(size, 7);
        Bitmap set;
        for (uint8_t v : fixture.members) set.add(v);
        all.push_back(set);
    }
    // Several shapes vary one half of the byte while the other stays fixed: 0x0F, 0x1F and 0x8F
    // share the low four bits, and so do 0x10 to 0x70. The last shape does the same with the top
    // bit set.
    const std::vector<std::vector<int>> shapes = {
        {0},    {0xFF}, {0x80}, {0x7F},          {0, 0xFF},          {'a', 'b', 'c'}, {0x0F, 0x1F, 0x8F},
        {0x10, 0x20, 0x30, 0x40, 0x50, 0x60, 0x70}, {0x90, 0xA0, 0xB0, 0xC0, 0xD0, 0xE0, 0xF0, 0x80},
    };
    for (const auto& shape : shapes) {
        Bitmap set;
        for (int v : shape) set.add(uint8_t(v));
        all.push_back(set);
        // Flipping all four words turns a small set into a large one: the complement of {0} has
        // 255 members.
        Bitmap complement;
        for (int w = 0; w < 4; ++w) complement.words[w] = ~set.words[w];
        all.push_back(complement);
    }
    return all;
}

// A byte outside the set (the set is never all 256 values when asked).
uint8_t outsider(const Bitmap& set) {
    // Searching down from 255 gives 0xFF for most small sets and 0xFE for the set {0xFF}.
    for (int v = 255; v >= 0; --v)
        if (!set.has(uint8_t(v))) return uint8_t(v);
    // Reached only for a full set, where 0 is itself a member; the length test below replaces that
    // filler with random bytes.
    return 0;
}

TEST(ByteSetTable, IsPlainBytesOfAtMost64) {
    // Trivial copying is also what lets the next test clone a table by plain assignment.
    EXPECT_LE(sizeof(ByteSetTable), 64u);
    EXPECT_LE(alignof(ByteSetTable), 32u);
    EXPECT_TRUE(std::is_trivially_copyable_v<ByteSetTable>);
    EXPECT_TRUE(std::is_standard_layout_v<ByteSetTable>);
}

TEST(ByteSetTable, EveryPreparationDescribesTheSet) {
    for (const Bitmap& set : sets()) {
        // Three tables for one set: built from the bitmap, built from a list of bytes, and the
        // complement of the first. They are checked value by value against the model.
        ByteSetTable fromBitmap, fromBytes, complement;
        olk::kernels::prepareByteSetTable(set.words, &fromBitmap);
        std::vector<uint8_t> bytes;
        for (int v = 0; v < 256; ++v)
            if (set.has(uint8_t(v))) bytes.insert(bytes.end(), {uint8_t(v), uint8_t(v)});  // duplicates change nothing
        olk::kernels::prepareByteSetTableFromBytes(bytes.data(), int32_t(bytes.size()), &fromBytes);
        // complementByteSetTable works in place, so it gets a copy and fromBitmap stays usable for
        // the comparisons below.
        complement = fromBitmap;
        olk::kernels::complementByteSetTable(&complement);
        for (int v = 0; v < 256; ++v) {
            ASSERT_EQ(olk::kernels::inByteSet(fromBitmap, uint8_t(v)), set.has(uint8_t(v))) << v;
            ASSERT_EQ(olk::kernels::inByteSet(fromBytes, uint8_t(v)), set.has(uint8_t(v))) << v;
            ASSERT_NE(olk::kernels::inByteSet(complement, uint8_t(v)), set.has(uint8_t(v))) << v;
        }
        // Only the rows are compared, since the member list legitimately differs: the bitmap route
        // may fill it, the list route does not.
        EXPECT_EQ(std::memcmp(fromBitmap.rows, fromBytes.rows, sizeof fromBytes.rows), 0);
        EXPECT_EQ(fromBytes.fewCount, 0) << "a list of bytes leaves the member list empty";
        // Members were appended twice, so half the length is their number.
        const int members = int(bytes.size()) / 2;
        // A fewCount of 0 has two meanings here: the set is empty, or it has more than
        // kFewMembersMax members.
        EXPECT_EQ(fromBitmap.fewCount, members <= olk::kernels::kFewMembersMax ? members : 0);
    }
}

// Each set against texts of outsiders with members planted at the first and
// the last byte, or nowhere, at every length up to 200 and a few beyond.
TEST(ByteSetSearch, EveryImplementationMatchesTheModel) {
    std::vector<int32_t> lengths;
    for (int32_t len = 0; len <= 200; ++len) lengths.push_back(len);
    for (int32_t len : {255, 256, 257, 1000, 4099}) lengths.push_back(len);
    // The fixed seed makes a failing text come back on the next run.
    std::mt19937 random(11);
    for (const Implementation& impl : implementations()) {
        for (const Bitmap& set : sets()) {
            ByteSetTable table;
            olk::kernels::prepareByteSetTable(set.words, &table);
            std::vector<uint8_t> members;
            for (int v = 0; v < 256; ++v)
                if (set.has(uint8_t(v))) members.push_back(uint8_t(v));
            const bool everything = members.size() == 256;
            for (int32_t len : lengths) {
                GuardedBuffer text{size_t(len)};
                std::fill(text.data(), text.data() + len, outsider(set));
                // A full set has no outsider, so the text becomes random bytes, all of them
                // members; the model then expects index 0 and len - 1.
                if (everything) std::generate(text.data(), text.data() + len, [&] { return uint8_t(random()); });
                // Bit 0 of plant writes a member to the first byte, bit 1 to the last; plant 0
                // leaves the text as filled. At length 1 both land on the same byte, and at length
                // 0 nothing is written.
                for (int plant = 0; plant < 4 && !members.empty(); ++plant) {
                    if (len > 0 && plant & 1) text.data()[0] = members[random() % members.size()];
                    if (len > 0 && plant & 2) text.data()[len - 1] = members[random() % members.size()];
                    ASSERT_EQ(impl.first(text.data(), len, table), modelFirst(text.data(), len, set))
                        << olktest::isaName(impl.isa) << " len " << len << " members " << members.size();
                    ASSERT_EQ(impl.last(text.data(), len, table), modelLast(text.data(), len, set))
                        << olktest::isaName(impl.isa) << " len " << len << " members " << members.size();
                }
                // The planting loop is skipped for an empty set, so the all-miss result is checked
                // here.
                if (members.empty()) ASSERT_EQ(impl.first(text.data(), len, table), -1);
            }
        }
    }
}

// Random texts over a set's members and outsiders, at every start alignment
// 0..31, against buffers that end at (and start after) an inaccessible page.
TEST(ByteSetSearch, EveryAlignmentNextToInaccessiblePages) {
    std::mt19937 random(5);
    for (const Implementation& impl : implementations()) {
        for (const Bitmap& set : sets()) {
            ByteSetTable table;
            olk::kernels::prepareByteSetTable(set.words, &table);
            for (int32_t len : {1, 3, 4, 7, 8, 15, 16, 31, 32, 33, 63, 64, 65, 96, 127, 128, 129, 300}) {
                for (auto placement : {GuardedBuffer::Placement::AgainstEnd, GuardedBuffer::Placement::AgainstStart}) {
                    // The 31 spare bytes leave room for 32 starting offsets. With len 33 the
                    // buffer has 64 bytes: placed against the end, offset 0 covers bytes 31 to 63
                    // and touches the page behind, while offset 31 covers bytes 0 to 32.
                    GuardedBuffer buffer(size_t(len) + 31, placement);
                    for (int32_t offset = 0; offset < 32; ++offset) {
                        uint8_t* text = placement == GuardedBuffer::Placement::AgainstEnd
                                            ? buffer.data() + 31 - offset
                                            : buffer.data() + offset;
                        // Sparse members: about one byte in 40 is a random value.
                        for (int32_t i = 0; i < len; ++i)
                            text[i] = random() % 40 == 0 ? uint8_t(random()) : outsider(set);
                        ASSERT_EQ(impl.first(text, len, table), modelFirst(text, len, set))
                            << olktest::isaName(impl.isa) << " len " << len << " offset " << offset;
                        ASSERT_EQ(impl.last(text, len, table), modelLast(text, len, set))
                            << olktest::isaName(impl.isa) << " len " << len << " offset " << offset;
                    }
                }
            }
        }
    }
}

// Lists of bytes without a table: 1 to 3 bytes at every length, up to 16
// bytes (duplicates included) in sources of up to 64 bytes.
TEST(ByteSetSearch, ByteListsMatchTheModel) {
    std::mt19937 random(17);
    for (const Implementation& impl : implementations()) {
        for (int32_t count = 1; count <= olk::kernels::kListMax; ++count) {
            // Long sources are used only for lists of up to kFewMembersMax bytes; longer lists
            // stay within kListSourceMax, the largest source tried with them.
            const int32_t longest = count <= olk::kernels::kFewMembersMax ? 300 : olk::kernels::kListSourceMax;
            for (int32_t len = 0; len <= longest; ++len) {
                std::vector<uint8_t> list(static_cast<size_t>(count));
                // About one entry in six is forced to zero, so that 0x00 often appears as a real
                // member of the list.
                for (uint8_t& b : list) b = uint8_t(random() % 6 == 0 ? 0 : random());
                // Guarantees a duplicate from three bytes on: a list of three then has at most two
                // distinct values.
                if (count > 2) list[1] = list[0];
                Bitmap set;
                for (uint8_t b : list) set.add(b);
                for (auto placement : {GuardedBuffer::Placement::AgainstEnd, GuardedBuffer::Placement::AgainstStart}) {
                    // The buffer is exactly len bytes, so the text meets an inaccessible page at
                    // its end in one placement and at its start in the other.
                    GuardedBuffer text(size_t(len), placement);
                    for (int32_t i = 0; i < len; ++i)
                        text.data()[i] = random() % 24 == 0 ? list[random() % list.size()] : uint8_t(random());
                    ASSERT_EQ(impl.firstOfBytes(text.data(), len, list.data(), count), modelFirst(text.data(), len, set))
                        << olktest::isaName(impl.isa) << " count " << count << " len " << len;
                    ASSERT_EQ(impl.lastOfBytes(text.data(), len, list.data(), count), modelLast(text.data(), len, set))
                        << olktest::isaName(impl.isa) << " count " << count << " len " << len;
                }
            }
        }
    }
}

}  // namespace
