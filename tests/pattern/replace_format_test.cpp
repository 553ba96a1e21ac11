/*
 * Checks how a replacement format string is compiled into a list of text chunks and group
 * references, and how large the object holding that list must be. Most tests compile a string,
 * then read the items behind the object's header. The size tests cover null and empty text and the
 * limit of a 32-bit size, and canary buffers catch writes beyond the object.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "olkch.h"
#include "pattern/search/replace_format.h"
#include "search_support.h"

using olktest::CompiledFormat;

namespace {

// An item as text: "T:chunk" or "G:number".
std::vector<std::string> itemsOf(const OlkReplaceFormat* fmt) {
    std::vector<std::string> out;
    for (int32_t i = 0; i < fmt->count; ++i) {
        const olk::FormatItem& item = fmt->items[i];
        // A text item has its length in value and its first byte in data; a group item has the
        // group number in value.
        if (item.kind == olk::FormatText)
            out.push_back("T:" + std::string(reinterpret_cast<const char*>(item.data), item.value));
        else
            out.push_back("G:" + std::to_string(item.value));
    }
    return out;
}

struct FormatCase {
    const char* text;
    OlkResult status;
    std::vector<std::string> items;
};

TEST(ReplaceFormat, CompilesChunksAndGroupReferences) {
    // Digits are read greedily, so "$12" is group 12, and leading zeros are dropped, so "$01x" is
    // group 1 and then "x". A written group 0 is refused; the whole match is spelled "$&". A
    // backslash ends the current chunk and is itself dropped, but does not escape a dollar: a\$1b
    // still refers to group 1. 2147483647 is the largest number accepted.
    const FormatCase cases[] = {
        {"", olkResultOk, {}},
        {"plain", olkResultOk, {"T:plain"}},
        {"$&", olkResultOk, {"G:0"}},
        {"<$&>", olkResultOk, {"T:<", "G:0", "T:>"}},
        {"$12", olkResultOk, {"G:12"}},
        {"$1$2", olkResultOk, {"G:1", "G:2"}},
        {"$01x", olkResultOk, {"G:1", "T:x"}},
        {"a\\$1b", olkResultOk, {"T:a", "G:1", "T:b"}},
        {"\\\\", olkResultOk, {}},
        {"\\", olkResultOk, {}},
        {"a\\\\b", olkResultOk, {"T:a", "T:b"}},
        {"a\\bc", olkResultOk, {"T:a", "T:bc"}},
        {"$2147483647", olkResultOk, {"G:2147483647"}},
        {"$0", olkResultBadGroupRef, {}},
        {"$00", olkResultBadGroupRef, {}},
        {"x$", olkResultBadGroupRef, {}},
        {"$x", olkResultBadGroupRef, {}},
        {"$$", olkResultBadGroupRef, {}},
        {"$2147483648", olkResultBadGroupRef, {}},
        {"$99999999999999999999", olkResultBadGroupRef, {}},
    };
    for (const FormatCase& c : cases) {
        CompiledFormat compiled(c.text);
        EXPECT_EQ(compiled.status(), c.status) << c.text;
        // After a refusal the items are not compared.
        if (c.status != olkResultOk) continue;
        EXPECT_EQ(itemsOf(compiled.format()), c.items) << c.text;
        // The items start directly behind the header, inside the same object, even when there are
        // none.
        EXPECT_EQ(compiled.format()->items, reinterpret_cast<olk::FormatItem*>(compiled.format() + 1));
    }
}

TEST(ReplaceFormat, ChunksPointIntoTheFormatText) {
    const char* text = "ab$1cd";
    // The macro counts bytes for a format of six characters; dividing by 8 turns that into 64-bit
    // words.
    std::vector<uint64_t> storage(OLK_REPLACE_FORMAT_SIZE(6) / 8);
    OlkReplaceFormat* fmt = reinterpret_cast<OlkReplaceFormat*>(storage.data());
    ASSERT_EQ(olksRegExpReplaceInit(text, fmt), olkResultOk);
    ASSERT_EQ(fmt->count, 3);
    // The chunks are not copied, so the text has to outlive the format. "cd" starts at offset 4,
    // behind "ab$1".
    EXPECT_EQ(fmt->items[0].data, reinterpret_cast<const uint8_t*>(text));
    EXPECT_EQ(fmt->items[2].data, reinterpret_cast<const uint8_t*>(text) + 4);
}

TEST(ReplaceFormat, NullTextGivesNoItems) {
    CompiledFormat compiled(nullptr);
    EXPECT_EQ(compiled.status(), olkResultOk);
    EXPECT_EQ(compiled.format()->count, 0);
    // Null text leaves items null, whereas an empty string makes it point behind the header.
    EXPECT_EQ(compiled.format()->items, nullptr);
    EXPECT_EQ(olksRegExpReplaceInit("a", nullptr), olkResultNullPtr);
}

TEST(ReplaceFormat, SizeIsSixteenBytesPerFormatByteAndAHeader) {
    // Four bytes of text give 16 * 4 + 16 = 80, and null counts as empty, leaving the 16 bytes of
    // the header.
    struct Case {
        const char* text;
        int32_t size;
    } cases[] = {{nullptr, 16}, {"", 16}, {"ab$1", 80}, {"$&", 48}};
    for (const Case& c : cases) {
        int32_t size = -5;
        EXPECT_EQ(olksRegExpReplaceGetSize(c.text, &size), olkResultOk);
        EXPECT_EQ(size, c.size) << (c.text ? c.text : "(null)");
    }
    EXPECT_EQ(olksRegExpReplaceGetSize("ab", nullptr), olkResultNullPtr);
}

// 16 * L + 16 must fit the signed 32-bit size, or the caller would
// allocate a wrapped-around size that the compiler then overruns.
TEST(ReplaceFormat, SizeThatDoesNotFitIsRefused) {
    // 16 * 134217726 + 16 is 2147483632, which still fits; one byte more gives 2147483648, one
    // past the largest signed 32-bit value.
    const std::string fits(134217726, 'a');
    const std::string tooLong(134217727, 'a');
    int32_t size = -5;
    EXPECT_EQ(olksRegExpReplaceGetSize(fits.c_str(), &size), olkResultOk);
    EXPECT_EQ(size, 2147483632);
    size = -5;
    EXPECT_EQ(olksRegExpReplaceGetSize(tooLong.c_str(), &size), olkResultSize);
    // A refusal leaves the caller's size as it was.
    EXPECT_EQ(size, -5);
}

// The worst case, one item per format byte, fits the reported size exactly.
TEST(ReplaceFormat, OneItemPerByteFillsTheObjectWithoutOverrun) {
    const std::string text = "\\a\\b\\c";
    int32_t size = 0;
    olksRegExpReplaceGetSize(text.c_str(), &size);
    olktest::CanaryBuffer buffer(static_cast<size_t>(size), 0);
    OlkReplaceFormat* fmt = reinterpret_cast<OlkReplaceFormat*>(buffer.data());
    ASSERT_EQ(olksRegExpReplaceInit(text.c_str(), fmt), olkResultOk);
    EXPECT_EQ(fmt->count, 3);
    // Nine bytes that alternate between text and references compile to six items, in an object of
    // 16 * 9 + 16 = 160 bytes.
    const std::string dense = "a$1b$2c$3";
    olktest::CanaryBuffer denseBuffer(static_cast<size_t>(16 * dense.size() + 16), 0);
    ASSERT_EQ(olksRegExpReplaceInit(dense.c_str(), reinterpret_cast<OlkReplaceFormat*>(denseBuffer.data())),
              olkResultOk);
    EXPECT_TRUE(buffer.intact());
    EXPECT_TRUE(denseBuffer.intact());
}

}  // namespace
