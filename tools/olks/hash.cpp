// olks hash: the library's three string hashes of a file or an argument, as
// 8-bit or 16-bit units.
#include <sys/mman.h>

#include <cerrno>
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
using olks::Input;
using olks::Output;

void printHelp(std::FILE* out) {
    std::fputs(
        "usage: olks hash [--formula shift|sj2|mscs|all] [--units 8|16] [--le|--be]\n"
        "                 (FILE | -s TEXT)\n"
        "\n"
        "Prints the hash of FILE (standard input when no FILE or '-'), or of TEXT,\n"
        "in hexadecimal and decimal, one line per formula:\n"
        "  shift  h = (h << 1) ^ c from 0\n"
        "  sj2    h = h * 31 + c from 0\n"
        "  mscs   h = (h * 33) ^ c from 5381, up to the first zero unit\n"
        "--units 16 hashes 16-bit units: a FILE is read as UTF-16 in the byte\n"
        "order given by --le (the default) or --be; TEXT is converted from UTF-8\n"
        "to UTF-16.  The default is --formula all --units 8.  A FILE of any size\n"
        "is read in pieces: shift and sj2 carry their value from piece to piece,\n"
        "and mscs, which stops at the first zero unit, hashes the units before it\n"
        "in one piece of at most 2^31 - 1 units.\n"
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

// The order is shared by index: StreamHasher::run() fills slots 0, 1 and 2 of Hashes with shift,
// sj2 and mscs, and printHashes() takes the name for slot i from row i. Moving a row here alone
// would put wrong names on the values.
constexpr Formula kFormulas[] = {
    {"shift", olksHash_8u32u, olksHash_16u32u},
    {"sj2", olksHashSJ2_8u32u, olksHashSJ2_16u32u},
    {"mscs", olksHashMSCS_8u32u, olksHashMSCS_16u32u},
};

// An empty input means standard input. haveText is kept apart from text so that -s with an empty
// string still counts as a text.
struct Options {
    std::string formula = "all";
    int units = 8;
    bool bigEndian = false, help = false, haveText = false;
    std::string text, input;
};

// Expects argv to begin with the first argument, not with a command name. Parsing goes on after
// --help, so a bad option behind it still fails, and a repeated option overrides the earlier one.
// The comma after fail() lets one return both report the error and give false.
bool parseOptions(int argc, char** argv, Options& o) {
    for (int i = 0; i < argc; ++i) {
        const char* a = argv[i];
        const bool takesValue = !std::strcmp(a, "--formula") || !std::strcmp(a, "--units") || !std::strcmp(a, "-s");
        // Checked here for all three options that take a value, so that each ++i below stays
        // inside argv.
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
            // Taken as it stands, so a text beginning with a dash is not read as an option.
            o.text = argv[++i];
            o.haveText = true;
        } else if (a[0] == '-' && a[1] != '\0') {
            // A lone dash does not come here: it is stored as the input name and stands for
            // standard input.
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
    // dstLen goes in as the room offered and comes back as the number of units written: the 5
    // bytes of 'café' offer room for 5 units, and 4 are used.
    uint32_t srcLen = uint32_t(text.size()), dstLen = uint32_t(text.size());
    const OlkResult s = olksConvertUTF_8u16u(reinterpret_cast<const uint8_t*>(text.data()), &srcLen, units.data(), &dstLen, 0);
    if (s != olkResultOk) return fail("hash: %s", statusName(s)), false;
    units.resize(dstLen);
    return true;
}

// The units of n bytes (n even) in the given byte order.
void bytesToUnits(const uint8_t* bytes, size_t n, bool bigEndian, std::vector<uint16_t>& units) {
    units.resize(n / 2);
    for (size_t i = 0; i < units.size(); ++i) {
        const uint8_t first = bytes[2 * i], second = bytes[2 * i + 1];
        // The bytes 0x12 0x34 give 0x1234 in big-endian and 0x3412 in little-endian order,
        // whatever the order of the machine.
        units[i] = bigEndian ? uint16_t(first << 8 | second) : uint16_t(second << 8 | first);
    }
}

// Hashes of a file read in pieces.  shift and sj2 carry their state from
// piece to piece: the library hashes each piece from 0, and
//   shift(state, piece) = (state << n) ^ shift(0, piece)
//   sj2(state, piece)   = state * 31^n + sj2(0, piece)     (mod 2^32)
// for a piece of n units.  mscs stops at the first zero unit and mixes
// multiplication with xor, so it needs that prefix in one call: a regular
// file is mapped, other input keeps the prefix.
constexpr size_t kPieceBytes = size_t{1} << 20;

// 31^n modulo 2^32 by repeated squaring; unsigned wrap-around does the reduction. For n = 5,
// binary 101, the result takes in 31, skips 31^2 and takes in 31^4. n = 0 gives 1, which leaves
// the carried state unchanged.
uint32_t power31(uint64_t n) {
    uint32_t result = 1, base = 31;
    for (; n != 0; n >>= 1, base *= base)
        if (n & 1) result *= base;
    return result;
}

struct Hashes {
    uint32_t value[3] = {0, 0, 0};
    bool done[3] = {false, false, false};
};

// Hashes one input in a single pass: run() cuts it into pieces, take8() or take16() hashes each
// piece and combine() adds it to the running values, while the length of the prefix for mscs is
// tracked. mscs() comes last, when that length is known. The state is not reset, so each input
// needs its own object, and the options and the input must outlive it.
class StreamHasher {
public:
    StreamHasher(const Options& o, Input& in) : o_(o), in_(in) {
        wantMscs_ = o.formula == "all" || o.formula == "mscs";
        // A mapping shows the bytes as they lie in the file, while big-endian units need theirs
        // swapped, so for those the converted prefix is kept in memory.
        mapPrefix_ = in.regular() && !(o.units == 16 && o.bigEndian);
    }

    bool run(Hashes& out) {
        // The extra byte leaves room for a carried half unit in front of a full piece.
        std::vector<uint8_t> bytes(kPieceBytes + 1);
        std::vector<uint16_t> units;
        size_t carried = 0;  // a half unit from the last piece
        for (;;) {
            const ssize_t got = in_.read(bytes.data() + carried, kPieceBytes);
            if (got < 0) return false;
            if (got == 0) break;
            const size_t have = carried + static_cast<size_t>(got);
            if (o_.units == 8) {
                if (!take8(bytes.data(), have)) return false;
                continue;
            }
            // A read may end inside a unit. Of 5 bytes, 4 become two units and the fifth moves to
            // the front; if the next read brings 3 bytes, they follow it and complete two more
            // units.
            carried = have % 2;
            bytesToUnits(bytes.data(), have - carried, o_.bigEndian, units);
            if (!take16(units.data(), units.size())) return false;
            if (carried != 0) bytes[0] = bytes[have - 1];
        }
        if (carried != 0) return fail("hash: the input has an odd number of bytes, so it is not UTF-16"), false;
        // shift and sj2 are computed whichever formula was asked for; only mscs, which needs the
        // prefix, is left out when not wanted.
        out.value[0] = shift_, out.value[1] = sj2_, out.done[0] = out.done[1] = true;
        if (wantMscs_) {
            if (!mscs(out.value[2])) return false;
            out.done[2] = true;
        }
        return true;
    }

private:
    void combine(uint32_t shiftPiece, uint32_t sj2Piece, uint64_t n) {
        // Shifting a 32-bit value by 32 or more is undefined in C++, and by then every old bit has
        // left anyway. Taking "abc" as "a" and "bc", shift gives (97 << 2) ^ 167 = 291 and sj2
        // gives 97 * 961 + 3137 = 96354, the same as in one piece.
        shift_ = (n >= 32 ? 0 : shift_ << n) ^ shiftPiece;
        sj2_ = sj2_ * power31(n) + sj2Piece;
    }

    bool take8(const uint8_t* p, size_t n) {
        uint32_t a = 0, b = 0;
        // The casts to int32_t hold because a piece is at most kPieceBytes long.
        const OlkResult s1 = olksHash_8u32u(p, int32_t(n), &a), s2 = olksHashSJ2_8u32u(p, int32_t(n), &b);
        if (s1 != olkResultOk || s2 != olkResultOk) return fail("hash: %s", statusName(s1 != olkResultOk ? s1 : s2)), false;
        combine(a, b, n);
        if (wantMscs_ && !zeroSeen_) {
            const void* zero = std::memchr(p, 0, n);
            const size_t before = zero != nullptr ? size_t(static_cast<const uint8_t*>(zero) - p) : n;
            prefixUnits_ += before;
            // Past the limit the units are still counted but no longer stored: mscs() will refuse
            // the input, so memory need not grow further. A mapped file needs the count alone.
            if (!mapPrefix_ && prefixUnits_ <= size_t(INT32_MAX)) prefix8_.insert(prefix8_.end(), p, p + before);
            zeroSeen_ = zero != nullptr;
        }
        return true;
    }

    bool take16(const uint16_t* p, size_t n) {
        uint32_t a = 0, b = 0;
        const uint16_t one = 0;
        // A read of a single byte makes no whole unit, and the data pointer of the empty vector
        // may be null, so a real address stands in for it.
        const uint16_t* q = n > 0 ? p : &one;
        const OlkResult s1 = olksHash_16u32u(q, int32_t(n), &a), s2 = olksHashSJ2_16u32u(q, int32_t(n), &b);
        if (s1 != olkResultOk || s2 != olkResultOk) return fail("hash: %s", statusName(s1 != olkResultOk ? s1 : s2)), false;
        combine(a, b, n);
        if (wantMscs_ && !zeroSeen_) {
            // Whole units are compared, since a byte search would stop at the zero byte inside a
            // unit such as 0x0041.
            size_t before = 0;
            while (before < n && p[before] != 0) ++before;
            prefixUnits_ += before;
            if (!mapPrefix_ && prefixUnits_ <= size_t(INT32_MAX)) prefix16_.insert(prefix16_.end(), p, p + before);
            zeroSeen_ = before < n;
        }
        return true;
    }

    bool mscs(uint32_t& h) {
        if (prefixUnits_ > size_t(INT32_MAX))
            return fail("hash: mscs hashes up to the first zero unit in one piece, at most 2^31 - 1 units; this "
                        "input has more before its first zero (use --formula shift or sj2)"),
                   false;
        const int32_t n = int32_t(prefixUnits_);
        const size_t unitBytes = o_.units == 8 ? 1 : 2;
        const void* data = o_.units == 8 ? static_cast<const void*>(prefix8_.data()) : prefix16_.data();
        void* mapped = MAP_FAILED;
        // mmap refuses a length of zero, so an empty prefix is not mapped. Only the prefix is
        // mapped, not the whole file.
        if (mapPrefix_ && n > 0) {
            mapped = mmap(nullptr, size_t(n) * unitBytes, PROT_READ, MAP_PRIVATE, in_.descriptor(), 0);
            if (mapped == MAP_FAILED) return fail("hash: %s: %s", in_.name().c_str(), std::strerror(errno)), false;
            data = mapped;
        }
        // A 16-bit object is aligned for both unit sizes, so its address can serve either call
        // below.
        static const uint16_t kNothing = 0;
        if (n == 0) data = &kNothing;
        const OlkResult s = o_.units == 8 ? olksHashMSCS_8u32u(static_cast<const uint8_t*>(data), n, &h)
                                          : olksHashMSCS_16u32u(static_cast<const uint16_t*>(data), n, &h);
        // Released before the status is looked at, so that the error return does not leave the
        // mapping behind.
        if (mapped != MAP_FAILED) munmap(mapped, size_t(n) * unitBytes);
        if (s != olkResultOk) return fail("hash: %s", statusName(s)), false;
        return true;
    }

    const Options& o_;
    Input& in_;
    bool wantMscs_ = false, mapPrefix_ = false, zeroSeen_ = false;
    uint32_t shift_ = 0, sj2_ = 0;
    size_t prefixUnits_ = 0;
    std::vector<uint8_t> prefix8_;
    std::vector<uint16_t> prefix16_;
};

void printHashes(const Options& o, const Hashes& hashes) {
    Output& out = Output::standard();
    for (size_t i = 0; i < 3; ++i) {
        // A formula that was not asked for may have been left at 0 by run(), so its slot must not
        // be printed.
        if (o.formula != "all" && o.formula != kFormulas[i].name) continue;
        // The longest line takes 28 characters: 5 for the name, 10 for each number, two spaces and
        // the line feed.
        char line[64];
        std::snprintf(line, sizeof line, "%-5s 0x%08X %u\n", kFormulas[i].name, hashes.value[i], hashes.value[i]);
        out.text(line);
    }
}

// A text given with -s, hashed whole.
bool hashText(const Options& o, Hashes& out) {
    std::vector<uint8_t> bytes(o.text.begin(), o.text.end());
    std::vector<uint16_t> units;
    // The byte order options have no effect on a text: the conversion yields units as numbers, not
    // as bytes in some order.
    if (o.units == 16 && !textToUnits(o.text, units)) return false;
    // The library wants a non-null pointer even for an empty string.
    bytes.reserve(1);
    units.reserve(1);
    // Must follow the conversion, which sets the number of units; the library takes lengths as
    // int32_t, hence the check below.
    const size_t count = o.units == 8 ? bytes.size() : units.size();
    if (count > size_t(INT32_MAX)) return fail("hash: the text is longer than 2^31 - 1 units"), false;
    for (size_t i = 0; i < 3; ++i) {
        const Formula& f = kFormulas[i];
        const OlkResult s = o.units == 8 ? f.bytes(bytes.data(), int32_t(count), &out.value[i])
                                         : f.units(units.data(), int32_t(count), &out.value[i]);
        if (s != olkResultOk) return fail("hash: %s", statusName(s)), false;
    }
    return true;
}

}  // namespace

// Help is answered before any input is opened. Results are printed only once all hashing has
// succeeded, so a read error halfway leaves no partial list of hashes.
int olks::runHash(int argc, char** argv) {
    Options o;
    if (!parseOptions(argc, argv, o)) return kExitError;
    if (o.help) return printHelp(stdout), 0;
    Hashes hashes;
    if (o.haveText) {
        if (!hashText(o, hashes)) return kExitError;
    } else {
        Input in;
        // A missing name and a dash both become "-", and messages then use the readable name
        // passed as the second argument.
        const std::string name = o.input.empty() || o.input == "-" ? "-" : o.input;
        if (!in.open(name, name == "-" ? "(standard input)" : name)) return kExitError;
        StreamHasher hasher(o, in);
        if (!hasher.run(hashes)) return kExitError;
    }
    printHashes(o, hashes);
    return 0;
}
