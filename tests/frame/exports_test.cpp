// The export list against the public header and the entry table.
#include <gtest/gtest.h>

#include <cstring>
#include <type_traits>

#include "exports.h"

extern "C" void* olkchEntryTable[];

namespace {

// Every prototype of the public header has exactly the signature of the list.
#define OLK_EXPORT(ret, name, params, args) \
    static_assert(std::is_same_v<decltype(&::name), ret(*) params>, #name " differs from the export list");
#include "exports.def"
#undef OLK_EXPORT

struct ExportEntry {
    const char* name;
    void* implementation;
};

// The list expands a second time here, into name and address pairs, and its order must be that of
// olkchEntryTable because the tests pair the two by index.
const ExportEntry kExports[] = {
#define OLK_EXPORT(ret, name, params, args) {#name, reinterpret_cast<void*>(&olk::name)},
#include "exports.def"
#undef OLK_EXPORT
};

TEST(EntryTable, HoldsEveryExportInByteOrderOfNames) {
    // The extern array carries no size, so the loop is bounded by kExports alone and this count is
    // settled first.
    ASSERT_EQ(std::size(kExports), 46u);
    for (size_t i = 0; i < std::size(kExports); ++i) {
        EXPECT_EQ(olkchEntryTable[i], kExports[i].implementation) << kExports[i].name;
        // The strict comparison rejects duplicate names as well as misplaced ones.
        if (i > 0) EXPECT_LT(std::strcmp(kExports[i - 1].name, kExports[i].name), 0) << kExports[i].name;
    }
}

TEST(EntryTable, FirstAndLastEntriesAreTheVersionQueryAndInPlaceUppercase) {
    EXPECT_STREQ(kExports[0].name, "olkchGetLibVersion");
    EXPECT_STREQ(kExports[27].name, "olksRegExpFind_8u");
    EXPECT_STREQ(kExports[45].name, "olksUppercaseLatin_8u_I");
}

TEST(EntryTable, StubForwardsThroughTheTable) {
    void* saved = olkchEntryTable[0];
    static const OlkVersionInfo fake = {};
    // The unary plus turns the captureless lambda into a function pointer, and fake is static so
    // that the lambda can reach it without a capture.
    olkchEntryTable[0] = reinterpret_cast<void*>(+[]() -> const OlkVersionInfo* { return &fake; });
    const OlkVersionInfo* seen = olkchGetLibVersion();
    // Restored before the checks, so the other tests find the real entry.
    olkchEntryTable[0] = saved;
    EXPECT_EQ(seen, &fake);
    EXPECT_NE(olkchGetLibVersion(), &fake);
}

}  // namespace
