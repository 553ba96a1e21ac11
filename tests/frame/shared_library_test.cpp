// The built shared library as the dynamic loader sees it: its SONAME, the
// libraries it needs, and exactly the 46 exported functions.
#include <elf.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "olkch.h"

namespace {

struct DynamicInfo {
    std::string soname;
    std::vector<std::string> needed;
    std::set<std::string> definedGlobals;
};

std::vector<char> readFile(const char* path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Walks the section headers and copies the strings it finds, so the result does not depend on the
// image afterwards. Offsets are followed as they stand: the image must be a complete 64-bit ELF
// file that still has its section table.
DynamicInfo readDynamicInfo(const std::vector<char>& image) {
    DynamicInfo info;
    auto* ehdr = reinterpret_cast<const Elf64_Ehdr*>(image.data());
    auto* sections = reinterpret_cast<const Elf64_Shdr*>(image.data() + ehdr->e_shoff);
    for (int i = 0; i < ehdr->e_shnum; ++i) {
        const Elf64_Shdr& sec = sections[i];
        // For the dynamic and dynamic symbol sections, sh_link is the index of the string table
        // that their name offsets refer to; for other sections the pointer goes unused.
        const char* strtab = image.data() + sections[sec.sh_link].sh_offset;
        if (sec.sh_type == SHT_DYNAMIC) {
            auto* dyn = reinterpret_cast<const Elf64_Dyn*>(image.data() + sec.sh_offset);
            // DT_NULL ends the entries, which may come before the end of the section.
            for (size_t k = 0; k < sec.sh_size / sizeof(Elf64_Dyn) && dyn[k].d_tag != DT_NULL; ++k) {
                if (dyn[k].d_tag == DT_SONAME) info.soname = strtab + dyn[k].d_un.d_val;
                if (dyn[k].d_tag == DT_NEEDED) info.needed.emplace_back(strtab + dyn[k].d_un.d_val);
            }
        }
        if (sec.sh_type == SHT_DYNSYM) {
            auto* syms = reinterpret_cast<const Elf64_Sym*>(image.data() + sec.sh_offset);
            for (size_t k = 0; k < sec.sh_size / sizeof(Elf64_Sym); ++k) {
                const Elf64_Sym& s = syms[k];
                bool global = ELF64_ST_BIND(s.st_info) != STB_LOCAL;
                // Undefined symbols are imports, so they are left out; weak definitions count as
                // exports because only local binding is excluded.
                if (global && s.st_shndx != SHN_UNDEF) info.definedGlobals.insert(strtab + s.st_name);
            }
        }
    }
    return info;
}

std::set<std::string> exportListNames() {
    std::ifstream in(OLKCH_EXPORT_LIST);
    std::set<std::string> names;
    // Skips the return type up to the first comma and captures the name after it, so an entry must
    // start its line and carry its name there. "OLK_EXPORT(int, f, ..." yields "f"; #define lines
    // do not match.
    std::regex entry(R"(^OLK_EXPORT\([^,]+,\s*(\w+))");
    for (std::string line; std::getline(in, line);) {
        std::smatch m;
        if (std::regex_search(line, m, entry)) names.insert(m[1]);
    }
    return names;
}

class SharedLibrary : public ::testing::Test {
protected:
    void SetUp() override {
        image_ = readFile(OLKCH_LIBRARY_PATH);
        // A file that cannot be opened reads as empty. Failing fatally here keeps the header from
        // being parsed and the test body from running.
        ASSERT_GT(image_.size(), sizeof(Elf64_Ehdr));
        info_ = readDynamicInfo(image_);
    }
    std::vector<char> image_;
    DynamicInfo info_;
};

TEST_F(SharedLibrary, CarriesItsSoname) { EXPECT_EQ(info_.soname, "libolkch.so.1"); }

TEST_F(SharedLibrary, NeedsOnlyLibcAndTheCoreLibrary) {
    if (OLKCH_SANITIZED) GTEST_SKIP() << "sanitizer runtimes are linked in this build";
    const std::set<std::string> allowed = {"libc.so.6", "libolkcore.so.1"};
    for (const std::string& lib : info_.needed) EXPECT_TRUE(allowed.count(lib)) << "needs " << lib;
    // The loop above only forbids other libraries, so the presence of the core library needs its
    // own check.
    EXPECT_NE(std::find(info_.needed.begin(), info_.needed.end(), "libolkcore.so.1"), info_.needed.end());
}

TEST_F(SharedLibrary, ExportsExactlyTheListedFunctions) {
    std::set<std::string> listed = exportListNames();
    // Names are kept in a set, so a duplicate or an entry the pattern missed shows up as a smaller
    // count.
    EXPECT_EQ(listed.size(), 46u);
    std::set<std::string> exported = info_.definedGlobals;
    exported.erase("OLKCH_1");  // the version node of the symbol version script
    EXPECT_EQ(exported, listed);
}

}  // namespace
