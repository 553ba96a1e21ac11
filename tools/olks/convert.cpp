// olks convert: UTF-8 <-> UTF-16LE/BE, streaming.  Input is read in chunks;
// a sequence (or surrogate pair) cut by a chunk border is kept back and
// joined with the next chunk, so the result does not depend on the chunk
// size.  Malformed input converts like any other (as the library does).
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

// Turns a byte stream from one encoding into another, with UTF-16 units as the middle form on
// every route, even UTF-8 to UTF-8. convertStream reads chunks and feeds them to a Converter,
// which makes units and passes them to its Encoder, which writes the bytes. Both keep leftovers
// between calls, so chunks must come in order and the last call must carry final, or those
// leftovers never reach the output. runConvert opens and closes the files; the classes only borrow
// the output.
enum class Encoding { Utf8, Utf16Le, Utf16Be };

// Serves three times: as the read size in bytes, as the UTF-8 output buffer in bytes, and as the
// length of the unit buffer in feedUtf8, where it counts 16-bit units.
constexpr size_t kChunkBytes = 1 << 16;

void printHelp(std::FILE* out) {
    std::fputs(
        "usage: olks convert --from ENC --to ENC [-o OUT] [FILE]\n"
        "\n"
        "Converts FILE (standard input when no FILE or '-') from one encoding to\n"
        "another and writes the result to OUT (standard output when no -o).\n"
        "ENC is utf8, utf16le or utf16be.  UTF-8 characters are shortest-form\n"
        "sequences of 1 to 4 bytes up to U+10FFFF; every other byte is malformed\n"
        "and comes out as the character of the same value, U+0080..U+00FF.\n"
        "Unpaired surrogates, in UTF-16 or encoded in UTF-8 (ED A0 80..ED BF BF),\n"
        "are kept as they are.  utf8 to utf8 therefore rewrites each malformed\n"
        "byte as the two-byte form of its character and passes encoded surrogates\n"
        "through unchanged: the output is valid UTF-8 only when the input held no\n"
        "encoded surrogate.  No byte order mark is read or written.\n"
        "\n"
        "examples:\n"
        "  olks convert --from utf8 --to utf16le notes.txt -o notes.u16\n"
        "  olks convert --from utf16be --to utf8 < data.be > data.txt\n"
        "  printf 'caf\\xc3\\xa9' | olks convert --from utf8 --to utf16be | xxd\n",
        out);
}

// Names match exactly, case included; enc keeps its old value when the name is unknown.
bool parseEncoding(const char* name, Encoding& enc) {
    if (std::strcmp(name, "utf8") == 0) return enc = Encoding::Utf8, true;
    if (std::strcmp(name, "utf16le") == 0) return enc = Encoding::Utf16Le, true;
    if (std::strcmp(name, "utf16be") == 0) return enc = Encoding::Utf16Be, true;
    return false;
}

struct Options {
    Encoding from = Encoding::Utf8, to = Encoding::Utf8;
    // Both encodings default to Utf8, so only these flags tell a given --from or --to from a
    // missing one.
    bool haveFrom = false, haveTo = false, help = false;
    std::string input, output;
};

// Returns false after printing the reason.
bool parseOptions(int argc, char** argv, Options& o) {
    for (int i = 0; i < argc; ++i) {
        const char* a = argv[i];
        const bool takesValue = !std::strcmp(a, "--from") || !std::strcmp(a, "--to") || !std::strcmp(a, "-o");
        // Checked before the branches below, so that their argv[++i] stays inside the array.
        if (takesValue && i + 1 >= argc) return fail("convert: %s needs a value", a), false;
        if (!std::strcmp(a, "--help") || !std::strcmp(a, "-h")) {
            // Parsing goes on after --help, so a bad option later on the line is still an error;
            // only the check for missing encodings is skipped.
            o.help = true;
        } else if (!std::strcmp(a, "--from")) {
            if (!parseEncoding(argv[++i], o.from)) return fail("convert: unknown encoding '%s'", argv[i]), false;
            o.haveFrom = true;
        } else if (!std::strcmp(a, "--to")) {
            if (!parseEncoding(argv[++i], o.to)) return fail("convert: unknown encoding '%s'", argv[i]), false;
            o.haveTo = true;
        } else if (!std::strcmp(a, "-o")) {
            // A repeated -o replaces the earlier one, while a second input file is refused.
            o.output = argv[++i];
        } else if (a[0] == '-' && a[1] != '\0') {
            return fail("convert: unknown option '%s'", a), false;
        } else if (o.input.empty()) {
            o.input = a;
        } else {
            return fail("convert: more than one input file"), false;
        }
    }
    if (!o.help && (!o.haveFrom || !o.haveTo)) return fail("convert: --from and --to are required (see --help)"), false;
    return true;
}

// 0x20AC becomes 0xAC20: the shift is done in int and gives 0x20AC00, and the cast drops the top
// byte.
uint16_t swapped(uint16_t u) { return uint16_t((u << 8) | (u >> 8)); }

// Writes UTF-16 units, stored in the byte order unitsBigEndian, in the
// output encoding.  For UTF-8 output a trailing high surrogate waits for the
// next units, since it may be the first half of a pair.
class Encoder {
public:
    Encoder(Encoding to, std::FILE* out) : to_(to), out_(out) {}

    // unitsBigEndian must stay the same for the life of an Encoder, because pending_ stores units
    // in the order they came in. The UTF-16 outputs keep nothing back, so final matters only for
    // UTF-8.
    bool put(const uint16_t* units, size_t n, bool unitsBigEndian, bool final) {
        if (to_ != Encoding::Utf8) return writeUnits(units, n, unitsBigEndian);
        pending_.insert(pending_.end(), units, units + n);
        size_t ready = pending_.size();
        if (!final && ready > 0) {
            // The surrogate test needs the numeric value, so big-endian units are swapped first. A
            // last unit 0xD83D is held; if the next call brings 0xDE00, the converter sees both
            // together.
            const uint16_t last = unitsBigEndian ? swapped(pending_.back()) : pending_.back();
            if (last >= 0xD800 && last <= 0xDBFF) --ready;
        }
        if (!encodeUtf8(ready, unitsBigEndian)) return false;
        // Leaves at most one unit, the held high surrogate; after a final call nothing is left.
        pending_.erase(pending_.begin(), pending_.begin() + std::ptrdiff_t(ready));
        return true;
    }

private:
    bool writeUnits(const uint16_t* units, size_t n, bool unitsBigEndian) {
        // Units already in the output order go out straight from the caller's buffer; otherwise a
        // swapped copy is made, since the input is const.
        const bool swap = unitsBigEndian != (to_ == Encoding::Utf16Be);
        if (!swap) return write(units, 2 * n);
        std::vector<uint16_t> copy(units, units + n);
        for (uint16_t& u : copy) u = swapped(u);
        return write(copy.data(), 2 * n);
    }

    bool encodeUtf8(size_t n, bool unitsBigEndian) {
        bytes_.resize(kChunkBytes);
        for (size_t at = 0; at < n;) {
            // Both lengths go in as room and come back as amounts used. One unit can need three
            // bytes, so 65536 units may give 196608 bytes and take several rounds through the
            // 65536-byte buffer.
            uint32_t srcLen = uint32_t(n - at), dstLen = uint32_t(bytes_.size());
            const OlkResult s = olksConvertUTF_16u8u(pending_.data() + at, &srcLen, bytes_.data(), &dstLen, unitsBigEndian);
            if (s != olkResultOk) return fail("convert: %s", statusName(s)), false;
            if (!write(bytes_.data(), dstLen)) return false;
            at += srcLen;
        }
        return true;
    }

    bool write(const void* p, size_t n) {
        // The zero test comes first because the closing call from feedUtf8 arrives with a null
        // pointer and no units.
        if (n == 0 || std::fwrite(p, 1, n, out_) == n) return true;
        // Control must not come back from writeFailed, as there is no value to return after it.
        olks::writeFailed(errno);
    }

    Encoding to_;
    std::FILE* out_;
    // Used only for UTF-8 output.
    std::vector<uint16_t> pending_;
    std::vector<uint8_t> bytes_;
};

// Start of a UTF-8 sequence at the end of s that may continue past it.
size_t cutUtf8Tail(const std::vector<uint8_t>& s) {
    const size_t n = s.size();
    // Walks back over continuation bytes to the nearest other byte and compares the length it
    // announces with what is there. For a tail E2 82, E2 has three leading ones and so wants 2
    // continuations; it sits at back = 2, so the sequence is incomplete and the cut is n - 2. With
    // E2 82 AC it sits at back = 3 and nothing is cut.
    for (size_t back = 1; back <= 6 && back <= n; ++back) {
        const uint8_t b = s[n - back];
        if ((b & 0xC0) == 0x80) continue;
        uint32_t ones = 0;
        while (ones < 7 && (b & (0x80u >> ones))) ++ones;
        const uint32_t continuations = ones > 0 ? ones - 1 : 0;
        // Accepts lead bytes announcing up to 5 continuations, so at most 5 bytes are ever kept
        // back.
        return continuations >= 1 && continuations <= 5 && continuations >= back ? n - back : n;
    }
    return n;
}

class Converter {
public:
    Converter(Encoding from, Encoding to, std::FILE* out) : from_(from), to_(to), encoder_(to, out) {}

    // Takes the next chunk of input; final marks the end of input.
    bool feed(const uint8_t* data, size_t n, bool final) {
        pending_.insert(pending_.end(), data, data + n);
        return from_ == Encoding::Utf8 ? feedUtf8(final) : feedUtf16(final);
    }

private:
    bool feedUtf8(bool final) {
        // At the end of input nothing can complete a cut sequence, so the whole rest is converted
        // as it stands.
        const size_t ready = final ? pending_.size() : cutUtf8Tail(pending_);
        // Units are made in the output's byte order, which spares the Encoder a swap for UTF-16;
        // for UTF-8 output they are little-endian.
        const bool bigEndian = to_ == Encoding::Utf16Be;
        units_.resize(kChunkBytes);
        for (size_t at = 0; at < ready;) {
            // ready can exceed the buffer: 5 kept malformed bytes plus a full chunk can give 65541
            // units for 65536 places, hence the loop.
            uint32_t srcLen = uint32_t(ready - at), dstLen = uint32_t(units_.size());
            const OlkResult s = olksConvertUTF_8u16u(pending_.data() + at, &srcLen, units_.data(), &dstLen, bigEndian);
            if (s != olkResultOk) return fail("convert: %s", statusName(s)), false;
            if (!encoder_.put(units_.data(), dstLen, bigEndian, false)) return false;
            at += srcLen;
        }
        pending_.erase(pending_.begin(), pending_.begin() + std::ptrdiff_t(ready));
        // The calls in the loop pass final as false, so this empty call is what releases a high
        // surrogate still held by the Encoder.
        return !final || encoder_.put(nullptr, 0, bigEndian, true);
    }

    bool feedUtf16(bool final) {
        // Rounds down to whole units: of 5 bytes, 4 become two units and the fifth waits for the
        // next chunk.
        const size_t ready = pending_.size() & ~size_t(1);
        units_.resize(ready / 2);
        // Copying avoids reading 16-bit units through a byte pointer; the guard keeps memcpy from
        // getting a null pointer when the vectors are empty.
        if (ready > 0) std::memcpy(units_.data(), pending_.data(), ready);
        const bool bigEndian = from_ == Encoding::Utf16Be;
        if (!encoder_.put(units_.data(), units_.size(), bigEndian, final)) return false;
        pending_.erase(pending_.begin(), pending_.begin() + std::ptrdiff_t(ready));
        if (final && !pending_.empty())
            std::fprintf(stderr, "olks: convert: input ends in half a UTF-16 unit; its last byte was dropped\n");
        // A dropped odd byte only warns; the conversion still counts as a success.
        return true;
    }

    Encoding from_, to_;
    Encoder encoder_;
    // Input bytes not converted yet: between calls at most 5 for UTF-8 and 1 for UTF-16.
    std::vector<uint8_t> pending_;
    std::vector<uint16_t> units_;
};

int convertStream(std::FILE* in, std::FILE* out, const Options& o) {
    Converter converter(o.from, o.to, out);
    std::vector<uint8_t> chunk(kChunkBytes);
    for (;;) {
        const size_t got = std::fread(chunk.data(), 1, chunk.size(), in);
        if (std::ferror(in)) return fail("convert: read error: %s", std::strerror(errno));
        // When the size is an exact multiple of the chunk, the end shows only on the next read,
        // which then feeds zero bytes with final set.
        const bool final = std::feof(in) != 0;
        if (!converter.feed(chunk.data(), got, final)) return olks::kExitError;
        if (final) break;
    }
    // Flushing here brings out write errors still hidden in the stdio buffer, which matters for
    // stdout as it is not closed later.
    if (std::fflush(out) != 0) olks::writeFailed(errno);
    return 0;
}

}  // namespace

int olks::runConvert(int argc, char** argv) {
    Options o;
    if (!parseOptions(argc, argv, o)) return kExitError;
    if (o.help) return printHelp(stdout), 0;
    // The input is opened before the output, so a missing input file does not empty an existing
    // output file.
    std::FILE* in = openInput(o.input);
    if (in == nullptr) return kExitError;
    std::FILE* out = o.output.empty() || o.output == "-" ? stdout : std::fopen(o.output.c_str(), "wb");
    if (out == nullptr) {
        if (in != stdin) std::fclose(in);
        return fail("convert: %s: %s", o.output.c_str(), std::strerror(errno));
    }
    const int status = convertStream(in, out, o);
    if (in != stdin) std::fclose(in);
    // Closing can fail too, so its result is checked before the status is returned.
    if (out != stdout && std::fclose(out) != 0) olks::writeFailed(errno);
    return status;
}
