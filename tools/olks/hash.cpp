// olks hash: the library's three string hashes of a file or an argument, as
// 8-bit or 16-bit units.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "commands.h"
#include "io.h"
#include "olkch.h"

namespace {

using olks::fail;
using olks::statusName;

void printHelp(std::FILE* out) {
    std::fputs(
        "usage: olks hash [--formula shift|sj2|mscs|all] [--units 8|16] [--le|--be] (FILE | -s TEXT)\n"
        "\n"
        "Prints the hash of FILE (standard input when no FILE or '-'), or of TEXT,\n"
        "in hexadecimal and decimal, one line per formula:\n"
        "  shift  h = (h << 1) ^ c from 0\n"
        "  sj2    h = h * 31 + c from 0\n"
        "  mscs   h = (h * 33) ^ c from 5381, up to the first zero unit\n"
        "--units 16 hashes 16-bit units: a FILE is read as UTF-16 in the byte\n"
        "order given by --le (the default) or --be; TEXT is converted from UTF-8\n"
        "to UTF-16.  The default is --formula all --units 8.\n"
        "\n"
        "examples:\n"
        "  olks hash -s abc\n"
        "  olks hash --formula sj2 --units 16 -s 'café'\n"
        "  olks hash --formula mscs --units 16 --be names.u16be\n",
        out);
}

using Hash8 = OlkResult (*)(const uint8_t*, int32_t, uint32_t*);
using Hash16 = OlkResult (*)(const uint16_t*, int32_t, uint32_t*);

struct Formula {
    const char* name;
    Hash8 bytes;
    Hash16 units;
};

constexpr Formula kFormulas[] = {
    {"shift", olksHash_8u32u, olksHash_16u32u},
    {"sj2", olksHashSJ2_8u32u, olksHashSJ2_16u32u},
    {"mscs", olksHashMSCS_8u32u, olksHashMSCS_16u32u},
};

struct Options {
    std::string formula = "all";
    int units = 8;
    bool bigEndian = false, help = false, haveText = false;
    std::string text, input;
};

bool parseOptions(int argc, char** argv, Options& o) {
    for (int i = 0; i < argc; ++i) {
        const char* a = argv[i];
        const bool takesValue = !std::strcmp(a, "--formula") || !std::strcmp(a, "--units") || !std::strcmp(a, "-s");
        if (takesValue && i + 1 >= argc) return fail("hash: %s needs a value", a), false;
        if (!std::strcmp(a, "--help") || !std::strcmp(a, "-h")) {
            o.help = true;
        } else if (!std::strcmp(a, "--formula")) {
            o.formula = argv[++i];
            bool known = o.formula == "all";
            for (const Formula& f : kFormulas) known = known || o.formula == f.name;
            if (!known) return fail("hash: unknown formula '%s'", argv[i]), false;
        } else if (!std::strcmp(a, "--units")) {
            const std::string u = argv[++i];
            if (u != "8" && u != "16") return fail("hash: --units must be 8 or 16"), false;
            o.units = u == "8" ? 8 : 16;
        } else if (!std::strcmp(a, "--le") || !std::strcmp(a, "--be")) {
            o.bigEndian = a[2] == 'b';
        } else if (!std::strcmp(a, "-s")) {
            o.text = argv[++i];
            o.haveText = true;
        } else if (a[0] == '-' && a[1] != '\0') {
            return fail("hash: unknown option '%s'", a), false;
        } else if (o.input.empty()) {
            o.input = a;
        } else {
            return fail("hash: more than one input file"), false;
        }
    }
    if (o.haveText && !o.input.empty()) return fail("hash: give either FILE or -s TEXT"), false;
    return true;
}

// UTF-8 never takes more units than bytes.  One unit more keeps the buffer
// real for an empty text, which the library would refuse as a null pointer.
bool textToUnits(const std::string& text, std::vector<uint16_t>& units) {
    units.resize(text.size() + 1);
    uint32_t srcLen = uint32_t(text.size()), dstLen = uint32_t(text.size());
    const OlkResult s = olksConvertUTF_8u16u(reinterpret_cast<const uint8_t*>(text.data()), &srcLen, units.data(), &dstLen, 0);
    if (s != olkResultOk) return fail("hash: %s", statusName(s)), false;
    units.resize(dstLen);
    return true;
}

bool bytesToUnits(const std::vector<uint8_t>& bytes, bool bigEndian, std::vector<uint16_t>& units) {
    if (bytes.size() % 2 != 0) return fail("hash: the input has an odd number of bytes, so it is not UTF-16"), false;
    units.resize(bytes.size() / 2);
    for (size_t i = 0; i < units.size(); ++i) {
        const uint8_t first = bytes[2 * i], second = bytes[2 * i + 1];
        units[i] = bigEndian ? uint16_t(first << 8 | second) : uint16_t(second << 8 | first);
    }
    return true;
}

int printHashes(const Options& o, const std::vector<uint8_t>& bytes, const std::vector<uint16_t>& units) {
    const size_t count = o.units == 8 ? bytes.size() : units.size();
    if (count > size_t(INT32_MAX)) return fail("hash: the input is longer than 2^31 - 1 units");
    for (const Formula& f : kFormulas) {
        if (o.formula != "all" && o.formula != f.name) continue;
        uint32_t h = 0;
        const OlkResult s = o.units == 8 ? f.bytes(bytes.data(), int32_t(count), &h) : f.units(units.data(), int32_t(count), &h);
        if (s != olkResultOk) return fail("hash: %s", statusName(s));
        std::printf("%-5s 0x%08X %u\n", f.name, h, h);
    }
    return 0;
}

}  // namespace

int olks::runHash(int argc, char** argv) {
    Options o;
    if (!parseOptions(argc, argv, o)) return kExitError;
    if (o.help) return printHelp(stdout), 0;
    std::vector<uint8_t> bytes;
    std::vector<uint16_t> units;
    if (o.haveText) {
        bytes.assign(o.text.begin(), o.text.end());
        if (o.units == 16 && !textToUnits(o.text, units)) return kExitError;
    } else {
        if (!readWholeFile(o.input, bytes)) return kExitError;
        if (o.units == 16 && !bytesToUnits(bytes, o.bigEndian, units)) return kExitError;
    }
    // The library wants a non-null pointer even for an empty string.
    bytes.reserve(1);
    units.reserve(1);
    return printHashes(o, bytes, units);
}
