// UTF-8 <-> UTF-16 conversion through the entries: the decoding rule on
// hand-picked sequences, both byte orders, malformed forms, stopping at a
// full destination and resuming, and round trips.  utf_kernels_test.cpp
// checks every implementation against the model.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "exports.h"
#include "support/utf_model.h"
#include "support/utf_text.h"

namespace {

using Bytes = std::vector<uint8_t>;
using Units = std::vector<uint16_t>;
using olktest::randomUtf16;
using olktest::randomUtf8;
using olktest::swap16;

// What one conversion call reported through its two in-out lengths, with the output cut to the
// written count so that tests can compare whole vectors.
template <class Dst>
struct Converted {
    uint32_t consumed;
    std::vector<Dst> out;  // the written elements
};

// Converts into a destination of capacity elements followed by one canary
// element, which must survive.
template <class Src, class Dst>
Converted<Dst> convertChecked(OlkResult (*convert)(const Src*, uint32_t*, Dst*, uint32_t*, int32_t), const Src* src,
                              size_t n, uint32_t capacity, bool bigEndian) {
    // The cast shortens the value to 0xEE for byte output.
    const Dst canary = Dst(0xEEEE);
    // The extra element also keeps data() non-null at capacity 0, which matters because the
    // entries reject null pointers.
    std::vector<Dst> out(capacity + 1, canary);
    // Both lengths work in two directions: they go in as available source elements and destination
    // room, and come back as consumed and written elements.
    uint32_t srcLen = uint32_t(n), dstLen = capacity;
    EXPECT_EQ(convert(src, &srcLen, out.data(), &dstLen, bigEndian), olkResultOk);
    EXPECT_LE(dstLen, capacity);
    EXPECT_EQ(out[capacity], canary) << "wrote past the capacity";
    // Drops the canary and the unwritten rest, so out compares equal to the exact expected
    // elements.
    out.resize(dstLen);
    return {srcLen, out};
}

// Takes the capacity from the caller, for tests of a full destination; the overload below picks
// one that does not run out.
Converted<uint16_t> to16(const uint8_t* src, size_t n, uint32_t capacity, bool bigEndian) {
    return convertChecked(olk::olksConvertUTF_8u16u, src, n, capacity, bigEndian);
}

// With room for the longest possible output.
Converted<uint16_t> to16(const Bytes& s, bool bigEndian = false) {
    // No byte yields more than one unit: a four-byte sequence gives two units and a malformed byte
    // gives one. Twice the byte count therefore leaves room to spare.
    return to16(s.data(), s.size(), uint32_t(2 * s.size()), bigEndian);
}

Converted<uint8_t> to8(const uint16_t* src, size_t n, uint32_t capacity, bool bigEndian) {
    return convertChecked(olk::olksConvertUTF_16u8u, src, n, capacity, bigEndian);
}

Converted<uint8_t> to8(const Units& s, bool bigEndian = false) {
    // A single unit needs at most three bytes, as 0xFFFF does, and a surrogate pair needs four for
    // its two units, so three per unit is enough.
    return to8(s.data(), s.size(), uint32_t(3 * s.size()), bigEndian);
}

// Works on its own copy, so the caller's units keep their order. Applying it twice gives the
// original back.
Units swapped(Units u) {
    for (uint16_t& x : u) x = swap16(x);
    return u;
}

// ------------------------------------------------------------ the rule

struct DecodeCase {
    // One source and the units it must give. utf16 is in native order; the big-endian check
    // derives its expectation with swapped.
    const char* what;
    Bytes utf8;
    Units utf16;
};

// Well-formed rows decode by value: C3 A9 is 3 << 6 | 0x29 = 0xE9, and F0 9F 98 80 is U+1F600,
// stored as D83D DE00. In a malformed sequence the lead becomes a unit of its own and decoding
// goes on at the very next byte, so E2 C3 A9 gives 00E2 and then a complete 00E9.
const DecodeCase kDecodeCases[] = {
    {"ascii", {'a', 0x00, 0x7F}, {0x61, 0x00, 0x7F}},
    {"two-byte", {0xC3, 0xA9}, {0x00E9}},
    {"three-byte", {0xE2, 0x82, 0xAC}, {0x20AC}},
    {"four-byte", {0xF0, 0x9F, 0x98, 0x80}, {0xD83D, 0xDE00}},
    {"largest below 0x110000", {0xF4, 0x8F, 0xBF, 0xBF}, {0xDBFF, 0xDFFF}},
    {"above 0x10FFFF", {0xF4, 0x90, 0x80, 0x80}, {0x00F4, 0x0090, 0x0080, 0x0080}},
    {"largest four-byte form", {0xF7, 0xBF, 0xBF, 0xBF}, {0x00F7, 0x00BF, 0x00BF, 0x00BF}},
    {"five-byte form", {0xF8, 0x88, 0x80, 0x80, 0x80}, {0x00F8, 0x0088, 0x0080, 0x0080, 0x0080}},
    {"six-byte form", {0xFC, 0x84, 0x80, 0x80, 0x80, 0x80}, {0x00FC, 0x0084, 0x0080, 0x0080, 0x0080, 0x0080}},
    {"largest six-byte form", {0xFD, 0xBF, 0xBF, 0xBF, 0xBF, 0xBF}, {0x00FD, 0x00BF, 0x00BF, 0x00BF, 0x00BF, 0x00BF}},
    {"encoded surrogate", {0xED, 0xA0, 0x80}, {0xD800}},
    {"encoded low surrogate", {0xED, 0xBF, 0xBF}, {0xDFFF}},
    {"stray continuations", {0x80, 0xBF, 'a'}, {0x0080, 0x00BF, 0x61}},
    {"0xFE and 0xFF", {0xFE, 0xFF, 0x80}, {0x00FE, 0x00FF, 0x0080}},
    {"overlong two-byte", {0xC0, 0x80}, {0x00C0, 0x0080}},
    {"overlong 0xC1", {0xC1, 0xBF}, {0x00C1, 0x00BF}},
    {"overlong three-byte", {0xE0, 0x80, 0x80}, {0x00E0, 0x0080, 0x0080}},
    {"shortest three-byte", {0xE0, 0xA0, 0x80}, {0x0800}},
    {"overlong four-byte", {0xF0, 0x8F, 0xBF, 0xBF}, {0x00F0, 0x008F, 0x00BF, 0x00BF}},
    {"overlong five-byte", {0xF8, 0x87, 0xBF, 0xBF, 0xBF}, {0x00F8, 0x0087, 0x00BF, 0x00BF, 0x00BF}},
    {"overlong six-byte", {0xFC, 0x83, 0xBF, 0xBF, 0xBF, 0xBF}, {0xFC, 0x83, 0xBF, 0xBF, 0xBF, 0xBF}},
    {"truncated at the end", {'x', 0xE2, 0x82}, {0x78, 0x00E2, 0x0082}},
    {"truncated four-byte", {0xF0, 0x9F, 0x98}, {0x00F0, 0x009F, 0x0098}},
    {"lead cut by another lead", {0xE2, 0xC3, 0xA9}, {0x00E2, 0x00E9}},
    {"lead cut by ascii", {0xF0, 0x9F, 'a', 0x80}, {0x00F0, 0x009F, 0x61, 0x0080}},
    {"continuation after a complete sequence", {0xC3, 0xA9, 0xA9}, {0x00E9, 0x00A9}},
};

TEST(Utf8To16, DecodesEachSequenceClassByTheRule) {
    for (const DecodeCase& c : kDecodeCases) {
        const auto le = to16(c.utf8);
        // Malformed bytes count as consumed too; with enough room nothing of the source is left
        // over.
        EXPECT_EQ(le.consumed, c.utf8.size()) << c.what;
        EXPECT_EQ(le.out, c.utf16) << c.what;
        const auto be = to16(c.utf8, true);
        // The units are read back in native order, so big-endian output appears here as
        // byte-swapped values.
        EXPECT_EQ(be.out, swapped(c.utf16)) << c.what << " (big-endian)";
    }
}

TEST(Utf8To16, ByteOrderOfTheStoredUnits) {
    const Bytes s = {0xC3, 0xA9, 0xF0, 0x9F, 0x98, 0x80};
    // Any nonzero flag must mean big-endian, so -1 and 2 are tried besides 1.
    for (int32_t flag : {0, 1, -1, 2}) {
        Units out(3);
        // Two bytes for U+00E9 and four for U+1F600 give one unit plus a pair: the destination is
        // exactly full.
        uint32_t srcLen = 6, dstLen = 3;
        ASSERT_EQ(olk::olksConvertUTF_8u16u(s.data(), &srcLen, out.data(), &dstLen, flag), olkResultOk);
        // Looks at the stored bytes themselves, so this check does not rely on swap16 being right.
        const uint8_t* stored = reinterpret_cast<const uint8_t*>(out.data());
        const Bytes little = {0xE9, 0x00, 0x3D, 0xD8, 0x00, 0xDE};
        const Bytes big = {0x00, 0xE9, 0xD8, 0x3D, 0xDE, 0x00};
        EXPECT_EQ(Bytes(stored, stored + 6), flag == 0 ? little : big) << "flag " << flag;
    }
}

// The counterpart of DecodeCase, with utf16 again in native order.
struct EncodeCase {
    const char* what;
    Units utf16;
    Bytes utf8;
};

// A high surrogate pairs only with a low one directly after it; otherwise each is encoded alone in
// three bytes, as D83D becomes ED A0 BD. In D800 D83D DE00 the first high therefore stands alone
// and the second still finds its partner.
const EncodeCase kEncodeCases[] = {
    {"ascii", {0x61, 0x00, 0x7F}, {'a', 0x00, 0x7F}},
    {"two-byte range", {0x80, 0x7FF}, {0xC2, 0x80, 0xDF, 0xBF}},
    {"three-byte range", {0x800, 0xFFFF}, {0xE0, 0xA0, 0x80, 0xEF, 0xBF, 0xBF}},
    {"pair", {0xD83D, 0xDE00}, {0xF0, 0x9F, 0x98, 0x80}},
    {"highest pair", {0xDBFF, 0xDFFF}, {0xF4, 0x8F, 0xBF, 0xBF}},
    {"final high surrogate", {0xD83D}, {0xED, 0xA0, 0xBD}},
    {"lone low surrogate", {0xDC00, 'a'}, {0xED, 0xB0, 0x80, 'a'}},
    {"high before non-surrogate", {0xD800, 'a'}, {0xED, 0xA0, 0x80, 'a'}},
    {"two highs then a low", {0xD800, 0xD83D, 0xDE00}, {0xED, 0xA0, 0x80, 0xF0, 0x9F, 0x98, 0x80}},
    {"low then high", {0xDC00, 0xD800}, {0xED, 0xB0, 0x80, 0xED, 0xA0, 0x80}},
};

TEST(Utf16To8, EncodesEachUnitClassByTheRule) {
    for (const EncodeCase& c : kEncodeCases) {
        const auto le = to8(c.utf16);
        EXPECT_EQ(le.consumed, c.utf16.size()) << c.what;
        EXPECT_EQ(le.out, c.utf8) << c.what;
        // In this direction the flag describes the source. UTF-8 has no byte order, so the
        // expected bytes are the same as for native input.
        const auto be = to8(swapped(c.utf16), true);
        EXPECT_EQ(be.out, c.utf8) << c.what << " (big-endian)";
    }
}

// It holds for a surrogate on its own. Two encoded halves in a row, ED A0 BD ED B8 80, decode to
// D83D DE00, which goes back as the four bytes F0 9F 98 80.
TEST(UtfConversion, EncodedSurrogateRoundTripsAlone) {
    EXPECT_EQ(to16({0xED, 0xA0, 0x80}).out, Units{0xD800});
    EXPECT_EQ(to8(Units{0xD800}).out, (Bytes{0xED, 0xA0, 0x80}));
}

// ------------------------------------------------------------ malformed stays visible

// What a source of malformed bytes converts to: each byte as the unit of
// the same value.
Units unitsOfBytes(const Bytes& s) { return Units(s.begin(), s.end()); }

// The UTF-16 result, converted to UTF-8 and back, is itself again.
void expectOutputRoundTrips(const Units& utf16, const char* what) {
    // The check starts from UTF-16 because malformed UTF-8 does not come back as it was: C0 80
    // gives the units 00C0 0080, whose UTF-8 is C3 80 C2 80.
    EXPECT_EQ(to16(to8(utf16).out).out, utf16) << what;
}

// Every 4-byte form with a lead F0..F7: well-formed exactly from U+10000 to
// U+10FFFF; below is overlong and above is beyond Unicode, both byte by byte.
// Each call converts 4096 forms in a row, so the vector windows see them
// at every position.
TEST(Utf8To16, FourByteFormsAreWellFormedUpToTheLargestCodePointOnly) {
    for (uint32_t lead = 0xF0; lead <= 0xF7; ++lead) {
        for (uint32_t second = 0x80; second <= 0xBF; ++second) {
            // Collects the 64 * 64 forms that share the first two bytes, with the units expected
            // for the whole run.
            Bytes utf8;
            Units want;
            for (uint32_t third = 0x80; third <= 0xBF; ++third) {
                for (uint32_t fourth = 0x80; fourth <= 0xBF; ++fourth) {
                    const Bytes form = {uint8_t(lead), uint8_t(second), uint8_t(third), uint8_t(fourth)};
                    // The lead gives three bits and each continuation six. F4 8F BF BF is
                    // 0x10FFFF, the last accepted value; F4 90 80 80 is 0x110000 and falls out.
                    const uint32_t value = (lead & 7) << 18 | (second & 0x3F) << 12 | (third & 0x3F) << 6 | (fourth & 0x3F);
                    utf8.insert(utf8.end(), form.begin(), form.end());
                    if (value >= 0x10000 && value <= 0x10FFFF) {
                        // Subtracting 0x10000 leaves twenty bits, the upper ten for the high
                        // surrogate. The low one can use value directly, since 0x10000 has no bits
                        // among the lowest ten.
                        want.push_back(uint16_t(0xD800 + ((value - 0x10000) >> 10)));
                        want.push_back(uint16_t(0xDC00 + (value & 0x3FF)));
                    } else {
                        // Each byte widens to a unit of the same value, so a rejected form adds
                        // four units where an accepted one adds two.
                        want.insert(want.end(), form.begin(), form.end());
                    }
                }
            }
            const auto got = to16(utf8);
            ASSERT_EQ(got.consumed, utf8.size());
            // Fatal, so a broken rule stops at the first block instead of reporting thousands of
            // units for each of the others.
            ASSERT_EQ(got.out, want) << std::hex << "lead " << lead << " second " << second;
            ASSERT_EQ(to16(utf8, true).out, swapped(want)) << std::hex << "lead " << lead << " second " << second;
            expectOutputRoundTrips(got.out, "four-byte forms");
            // With leads F1 to F3 every form is well-formed, so the UTF-8 itself must come back.
            // Under F0 and F4 some forms are malformed, and their bytes return as two bytes each.
            if (lead >= 0xF1 && lead <= 0xF3) EXPECT_EQ(to8(got.out).out, utf8);
        }
    }
}

// Leads F5..FF, whatever continuation bytes follow, and the old 5- and
// 6-byte forms: every byte comes out as itself.
TEST(Utf8To16, LeadsAboveF4ConvertByteByByte) {
    // From no continuation at all to five, so that each lead is seen with too few, with as many as
    // the old longer forms ask for, and with more.
    const Bytes tails[] = {{}, {0x80}, {0x8F, 0x80}, {0x90, 0x80, 0x80}, {0xBF, 0xBF, 0xBF},
                           {0x80, 0x80, 0x80, 0x80}, {0x88, 0x80, 0x80, 0x80, 0x80}, {0xBF, 0xBF, 0xBF, 0xBF, 0xBF}};
    for (uint32_t lead = 0xF5; lead <= 0xFF; ++lead) {
        for (const Bytes& tail : tails) {
            // The prefix moves the lead from the start of the text to offset 37.
            for (const Bytes& before : {Bytes{}, Bytes(37, 'a')}) {
                Bytes utf8 = before;
                utf8.push_back(uint8_t(lead));
                utf8.insert(utf8.end(), tail.begin(), tail.end());
                // The 'z' ends whatever the lead began, and the two-byte sequence after it shows
                // that normal decoding has resumed.
                utf8.insert(utf8.end(), {'z', 0xC3, 0xA9});
                // Leaves out the final C3 A9, which must become the single unit added on the next
                // line.
                Units want = unitsOfBytes(Bytes(utf8.begin(), utf8.end() - 2));
                want.push_back(0x00E9);
                const auto got = to16(utf8);
                EXPECT_EQ(got.consumed, utf8.size());
                EXPECT_EQ(got.out, want) << std::hex << "lead " << lead << " tail of " << tail.size();
                expectOutputRoundTrips(got.out, "leads above F4");
            }
        }
    }
}

// A sequence cut by the end of the source converts byte by byte, wherever
// the end falls relative to the vector windows.
TEST(Utf8To16, SequenceCutByTheEndConvertsByteByByte) {
    const Bytes sequences[] = {{0xC3, 0xA9}, {0xE2, 0x82, 0xAC}, {0xED, 0xA0, 0x80}, {0xF0, 0x9F, 0x98, 0x80},
                               {0xF4, 0x8F, 0xBF, 0xBF}};
    for (const Bytes& sequence : sequences) {
        // Runs from the lead alone to one byte short of the whole, so the sequence is neither
        // empty nor complete.
        for (size_t cut = 1; cut < sequence.size(); ++cut) {
            for (size_t before = 0; before <= 70; ++before) {
                Bytes utf8(before, 'x');
                utf8.insert(utf8.end(), sequence.begin(), sequence.begin() + cut);
                const auto got = to16(utf8);
                EXPECT_EQ(got.consumed, utf8.size());
                // A cut E2 82 must give 00E2 0082: the bytes are neither held back as unconsumed
                // nor dropped.
                EXPECT_EQ(got.out, unitsOfBytes(utf8)) << "cut " << cut << " after " << before;
            }
        }
    }
}

// ------------------------------------------------------------ full destination

TEST(Utf8To16, StopsBeforeASequenceThatDoesNotFit) {
    struct Case {
        Bytes utf8;
        uint32_t capacity, consumed;
        Units written;
    };
    // A pair is written whole or not at all. With capacity 2, 'a' takes one unit and the pair
    // needs two, so the call stops after one byte and leaves a unit of room unused. With capacity
    // 1 the pair alone consumes nothing.
    const Case cases[] = {
        {{0xF0, 0x9F, 0x98, 0x80}, 1, 0, {}},
        {{0xF0, 0x9F, 0x98, 0x80}, 2, 4, {0xD83D, 0xDE00}},
        {{'a', 0xF0, 0x9F, 0x98, 0x80}, 2, 1, {0x61}},
        {{0xC3, 0xA9, 'b', 'c'}, 2, 3, {0xE9, 0x62}},
        {{'a', 'b'}, 0, 0, {}},
    };
    for (const Case& c : cases) {
        // convertChecked expects olkResultOk here as well: a full destination is no error, and the
        // caller learns of it from the consumed count.
        const auto r = to16(c.utf8.data(), c.utf8.size(), c.capacity, false);
        EXPECT_EQ(r.consumed, c.consumed);
        EXPECT_EQ(r.out, c.written);
    }
}

TEST(Utf16To8, StopsBeforeAUnitThatDoesNotFit) {
    struct Case {
        Units utf16;
        uint32_t capacity, consumed;
        Bytes written;
    };
    // Room is counted in bytes here: 'a' and 0xE9 fill three, so 'b' stays unread, while 0x20AC
    // needs three bytes and with two writes none of them.
    const Case cases[] = {
        {{0xD83D, 0xDE00}, 3, 0, {}},
        {{0xD83D, 0xDE00}, 4, 2, {0xF0, 0x9F, 0x98, 0x80}},
        {{0x20AC, 'a'}, 2, 0, {}},
        {{'a', 0xE9, 'b'}, 3, 2, {'a', 0xC3, 0xA9}},
        {{'a'}, 0, 0, {}},
    };
    for (const Case& c : cases) {
        const auto r = to8(c.utf16.data(), c.utf16.size(), c.capacity, false);
        EXPECT_EQ(r.consumed, c.consumed);
        EXPECT_EQ(r.out, c.written);
    }
}

TEST(UtfConversion, EmptySourceWritesNothing) {
    uint8_t bytes[4] = {1, 2, 3, 4};
    uint16_t units[4] = {1, 2, 3, 4};
    // dstLen goes in as 4 and must come back as 0, so a call that returned early without setting
    // it would be noticed.
    uint32_t srcLen = 0, dstLen = 4;
    EXPECT_EQ(olk::olksConvertUTF_8u16u(bytes, &srcLen, units, &dstLen, 0), olkResultOk);
    EXPECT_EQ(srcLen, 0u);
    EXPECT_EQ(dstLen, 0u);
    EXPECT_EQ(units[0], 1);
    // Both lengths were overwritten by the first call and have to be set again.
    srcLen = 0, dstLen = 4;
    EXPECT_EQ(olk::olksConvertUTF_16u8u(units, &srcLen, bytes, &dstLen, 1), olkResultOk);
    EXPECT_EQ(srcLen, 0u);
    EXPECT_EQ(dstLen, 0u);
    EXPECT_EQ(bytes[0], 1);
}

TEST(UtfConversion, AnyNullPointerIsRejectedBeforeAnythingIsWritten) {
    uint8_t bytes[4] = {'a', 'b', 'c', 'd'};
    uint16_t units[4] = {'a', 'b', 'c', 'd'};
    // Exactly one of the four pointers is null in each round, so each check is tested by itself.
    for (int missing = 0; missing < 4; ++missing) {
        uint32_t srcLen = 4, dstLen = 4;
        uint16_t unitsOut[4] = {};
        uint8_t bytesOut[4] = {};
        EXPECT_EQ(olk::olksConvertUTF_8u16u(missing == 0 ? nullptr : bytes, missing == 1 ? nullptr : &srcLen,
                                            missing == 2 ? nullptr : unitsOut, missing == 3 ? nullptr : &dstLen, 0),
                  olkResultNullPtr);
        EXPECT_EQ(olk::olksConvertUTF_16u8u(missing == 0 ? nullptr : units, missing == 1 ? nullptr : &srcLen,
                                            missing == 2 ? nullptr : bytesOut, missing == 3 ? nullptr : &dstLen, 0),
                  olkResultNullPtr);
        // Both calls share the two lengths, so a change made by either one shows here.
        EXPECT_EQ(srcLen, 4u);
        EXPECT_EQ(dstLen, 4u);
        EXPECT_EQ(unitsOut[0], 0);
        EXPECT_EQ(bytesOut[0], 0);
    }
}

// ------------------------------------------------------------ pieces

// Converting with a small destination again and again, from where the last
// call stopped, gives the one-call result; every call makes progress.
template <class Src, class Dst, class Convert>
std::vector<Dst> convertInPieces(const std::vector<Src>& src, uint32_t capacity, Convert convert) {
    // Each call is handed the whole rest of the source, so only the destination limits a piece.
    // Cutting the source instead could split a sequence, whose bytes would then convert one by
    // one.
    std::vector<Dst> all;
    size_t at = 0;
    while (at < src.size()) {
        std::vector<Dst> piece(capacity);
        uint32_t srcLen = uint32_t(src.size() - at), dstLen = capacity;
        EXPECT_EQ(convert(src.data() + at, &srcLen, piece.data(), &dstLen), olkResultOk);
        EXPECT_GT(srcLen, 0u) << "no progress with capacity " << capacity;
        // Without this exit a call that consumes nothing would repeat forever, because at would
        // stay where it is.
        if (srcLen == 0) break;
        // The end of piece may be unwritten when the next sequence did not fit, so dstLen and not
        // capacity says how much to keep.
        all.insert(all.end(), piece.begin(), piece.begin() + dstLen);
        at += srcLen;
    }
    return all;
}

TEST(UtfConversion, PiecesConcatenateToTheOneCallResult) {
    std::mt19937 rng(9);
    const Bytes utf8 = randomUtf8(rng, 700);
    const Units utf16 = randomUtf16(rng, 500);
    // The random units serve as a source in either byte order without swapping, since any 16-bit
    // value can be converted and the expected result comes from the same input.
    for (int32_t bigEndian : {0, 1}) {
        const Units whole16 = to16(utf8, bigEndian).out;
        const Bytes whole8 = to8(utf16, bigEndian).out;
        // Starts at 2 because a surrogate pair needs two units; with a capacity of 1 the loop
        // would stall in front of the first one.
        for (uint32_t capacity = 2; capacity <= 80; ++capacity) {
            // The extra parentheses keep the commas of the template arguments from splitting the
            // macro's arguments. The lambda passes on the four arguments of convertInPieces and
            // adds the byte order.
            EXPECT_EQ((convertInPieces<uint8_t, uint16_t>(utf8, capacity,
                                                          [&](auto... a) { return olk::olksConvertUTF_8u16u(a..., bigEndian); })),
                      whole16)
                << "capacity " << capacity;
        }
        // Starts at 4, the bytes that a surrogate pair needs.
        for (uint32_t capacity = 4; capacity <= 80; ++capacity) {
            EXPECT_EQ((convertInPieces<uint16_t, uint8_t>(utf16, capacity,
                                                          [&](auto... a) { return olk::olksConvertUTF_16u8u(a..., bigEndian); })),
                      whole8)
                << "capacity " << capacity;
        }
    }
}

// ------------------------------------------------------------ round trips

TEST(UtfConversion, WellFormedTextRoundTrips) {
    std::mt19937 rng(10);
    for (int trial = 0; trial < 50; ++trial) {
        Units utf16;
        // Upper limits of the one- to four-byte forms. Choosing the limit first keeps short forms
        // frequent; drawn evenly from the full range, nearly every value would take four bytes.
        const uint32_t ranges[] = {0x80, 0x800, 0x10000, 0x110000};
        for (int i = 0; i < 200; ++i) {
            uint32_t v = rng() % ranges[rng() % 4];
            // Surrogate values are not characters, so U+FFFD takes their place and the text stays
            // well-formed.
            if (v >= 0xD800 && v <= 0xDFFF) v = 0xFFFD;
            if (v < 0x10000) {
                utf16.push_back(uint16_t(v));
            } else {
                // 0x10FFFF gives 0xFFFFF after the subtraction, hence DBFF here and DFFF on the
                // next line.
                utf16.push_back(uint16_t(0xD800 + ((v - 0x10000) >> 10)));
                utf16.push_back(uint16_t(0xDC00 + (v & 0x3FF)));
            }
        }
        for (bool bigEndian : {false, true}) {
            // The same text in the byte order that the calls below are told to use.
            const Units stored = bigEndian ? swapped(utf16) : utf16;
            const Bytes utf8 = to8(stored, bigEndian).out;
            EXPECT_EQ(to16(utf8, bigEndian).out, stored);
            // The opposite direction can be checked too, because UTF-8 made from well-formed text
            // has one form per character and must return byte for byte.
            EXPECT_EQ(to8(to16(utf8, bigEndian).out, bigEndian).out, utf8);
        }
    }
}

// Any UTF-8, malformed bytes included, converts to UTF-16 that survives the
// way to UTF-8 and back unchanged: every malformed byte became a character
// of its own (U+0080..U+00FF) and no two bytes merged into another one.
TEST(UtfConversion, OutputOfAnyTextRoundTrips) {
    std::mt19937 rng(12);
    for (int trial = 0; trial < 100; ++trial) {
        // At least one byte and at most 600, with malformed sequences at the generator's most
        // frequent setting.
        const Bytes utf8 = randomUtf8(rng, 1 + rng() % 600);
        for (bool bigEndian : {false, true}) {
            const Units utf16 = to16(utf8, bigEndian).out;
            // The byte FF, for instance, becomes 00FF, then C3 BF, then 00FF again. The comparison
            // is with the first UTF-16 result, because the original bytes are not restored.
            EXPECT_EQ(to16(to8(utf16, bigEndian).out, bigEndian).out, utf16) << "trial " << trial;
        }
    }
}

}  // namespace
