// olks find: the byte offsets of a byte string in a file or standard input.
// Input is read in chunks that overlap by the pattern length minus one, so
// occurrences across chunk borders are found and files of any size work.
#include <algorithm>
#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "commands.h"
#include "io.h"
#include "olkch.h"

namespace {

// Searches a stream for a byte string and reports every offset, the last one or the count.
// parseArguments fills a Request, scanStream reads overlapping chunks and turns buffer positions
// into file offsets, and scanBuffer searches each buffer and adds to a shared Findings. Single
// offsets are printed during the scan, while the last offset and the count wait for its end. In
// the inner steps -1 means go on, and any other value is the exit status.
constexpr size_t kChunkBytes = size_t(16) << 20;

const char kHelp[] =
    "usage: olks find [-l|--last] [-c|--count] PATTERN [FILE]\n"
    "\n"
    "Prints the byte offset (decimal, counted from 0) of every occurrence of the\n"
    "byte string PATTERN in FILE, one per line; overlapping occurrences are all\n"
    "reported.  Reads standard input when FILE is missing or \"-\".\n"
    "\n"
    "options:\n"
    "  -l, --last    print only the offset of the last occurrence\n"
    "  -c, --count   print only the number of occurrences\n"
    "  -h, --help    show this help\n"
    "\n"
    "PATTERN may contain the escapes \\n \\t \\r \\0 \\\\ and \\xHH (two hex digits).\n"
    "\n"
    "exit status: 0 found, 1 not found, 2 error\n"
    "\n"
    "examples:\n"
    "  olks find olkCH samples/sample.txt\n"
    "  olks find --count the samples/sample.txt\n"
    "  printf 'one\\ntwo\\n' | olks find '\\ntwo'\n"
    "  olks find --last '\\xff\\xd9' photo.jpg\n";

enum class Report { Every, Last, Count };

struct Request {
    Report report = Report::Every;
    // Holds the expanded bytes and may contain zero bytes, so its length must come from size().
    std::string pattern;
    std::string path;
};

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Expands the escapes of a pattern argument; false after printing an error.
bool expandEscapes(const char* text, std::string& out) {
    for (const char* p = text; *p != '\0'; ++p) {
        if (*p != '\\') {
            out.push_back(*p);
            continue;
        }
        // Steps onto the character after the backslash; the error return for '\0' keeps the loop
        // from running past the terminator.
        switch (*++p) {
            case 'n': out.push_back('\n'); break;
            case 't': out.push_back('\t'); break;
            case 'r': out.push_back('\r'); break;
            case '0': out.push_back('\0'); break;
            case '\\': out.push_back('\\'); break;
            case 'x': {
                const int high = hexValue(p[1]);
                // The second digit is read only if the first was valid, so a text ending in \x
                // never has p[2] read beyond its terminator.
                const int low = high < 0 ? -1 : hexValue(p[2]);
                if (low < 0) {
                    olks::fail("find: \\x needs two hex digits in '%s'", text);
                    return false;
                }
                // For \xff this is 15 * 16 + 15 = 255.
                out.push_back(static_cast<char>(high * 16 + low));
                // Stops on the second digit; the loop's own ++p then moves past it.
                p += 2;
                break;
            }
            case '\0':
                olks::fail("find: PATTERN ends with a lone backslash");
                return false;
            default:
                olks::fail("find: unknown escape '\\%c' in PATTERN", *p);
                return false;
        }
    }
    return true;
}

// Fills the request; returns -1 to go on, else the exit status.
int parseArguments(int argc, char** argv, Request& request) {
    bool last = false, count = false, optionsEnded = false;
    std::vector<const char*> operands;
    for (int i = 0; i < argc; ++i) {
        const char* arg = argv[i];
        // A lone "-" is an operand, standing for standard input. After "--" everything is an
        // operand, which allows a PATTERN that begins with a dash.
        if (optionsEnded || arg[0] != '-' || std::strcmp(arg, "-") == 0) {
            operands.push_back(arg);
        } else if (std::strcmp(arg, "--") == 0) {
            optionsEnded = true;
        } else if (std::strcmp(arg, "-h") == 0 || std::strcmp(arg, "--help") == 0) {
            std::fputs(kHelp, stdout);
            return olks::kExitFound;
        } else if (std::strcmp(arg, "-l") == 0 || std::strcmp(arg, "--last") == 0) {
            last = true;
        } else if (std::strcmp(arg, "-c") == 0 || std::strcmp(arg, "--count") == 0) {
            count = true;
        } else {
            return olks::fail("find: unknown option '%s' (see 'olks find --help')", arg);
        }
    }
    if (last && count) return olks::fail("find: --last and --count exclude each other");
    if (operands.empty() || operands.size() > 2)
        return olks::fail("find: expected PATTERN [FILE] (see 'olks find --help')");
    if (!expandEscapes(operands[0], request.pattern)) return olks::kExitError;
    // scanStream relies on this: its overlap is the pattern size minus one, which would wrap
    // around for size 0.
    if (request.pattern.empty()) return olks::fail("find: PATTERN is empty");
    request.path = operands.size() == 2 ? operands[1] : "-";
    request.report = last ? Report::Last : count ? Report::Count : Report::Every;
    return -1;
}

void printOffset(uint64_t offset) {
    // Also prints the count. The text goes through the shared Output, which runFind flushes at the
    // end.
    olks::Output& out = olks::Output::standard();
    out.number(offset);
    out.put('\n');
}

struct Findings {
    // With Report::Last this counts buffers that held a match, not occurrences; there it only
    // decides the exit status.
    uint64_t count = 0;
    int64_t last = -1;
};

// Every occurrence in one buffer whose first byte lies at file offset base.
OlkResult scanBuffer(const Request& request, const uint8_t* data, size_t len, uint64_t base, Findings& found) {
    const auto* pattern = reinterpret_cast<const uint8_t*>(request.pattern.data());
    const auto patternLen = static_cast<int32_t>(request.pattern.size());
    if (request.report == Report::Last) {
        int32_t index = -1;
        const OlkResult status = olksFindRev_8u(data, static_cast<int32_t>(len), pattern, patternLen, &index);
        if (status == olkResultOk && index >= 0) {
            // Buffers come in file order, so a hit in a later buffer rightly replaces the earlier
            // one.
            found.last = static_cast<int64_t>(base + static_cast<uint64_t>(index));
            ++found.count;
        }
        return status;
    }
    for (size_t pos = 0; pos < len;) {
        int32_t index = -1;
        const OlkResult status =
            olksFind_8u(data + pos, static_cast<int32_t>(len - pos), pattern, patternLen, &index);
        if (status != olkResultOk) return status;
        if (index < 0) break;
        pos += static_cast<size_t>(index);
        ++found.count;
        if (request.report == Report::Every) printOffset(base + pos);
        // Searching "aaaa" for "aa" thus gives 0, 1 and 2; skipping the whole match would lose 1.
        ++pos;  // overlapping occurrences start one byte further on
    }
    return olkResultOk;
}

int scanStream(const Request& request, std::FILE* in, Findings& found) {
    // One byte short of the pattern, so the kept tail can never hold a whole occurrence and none
    // is reported twice.
    const size_t overlap = request.pattern.size() - 1;
    // Keeps the overlap below a quarter of each read even for huge patterns: one of 8 MiB is read
    // in chunks of 32 MiB.
    const size_t chunk = std::max(kChunkBytes, 4 * request.pattern.size());
    std::vector<uint8_t> buffer(overlap + chunk);
    uint64_t base = 0;  // file offset of buffer[0]
    size_t held = 0;    // bytes kept from the previous chunk
    for (;;) {
        const size_t got = std::fread(buffer.data() + held, 1, chunk, in);
        const size_t len = held + got;
        // Input shorter than the pattern cannot match and is not searched.
        if (len >= request.pattern.size()) {
            const OlkResult status = scanBuffer(request, buffer.data(), len, base, found);
            if (status != olkResultOk) return olks::fail("find: search failed: %s", olks::statusName(status));
        }
        // fread returns less than asked only at the end of input or on an error; the ferror test
        // after the loop tells them apart.
        if (got < chunk) break;
        // An occurrence that starts in the kept tail ends in the next chunk,
        // so it was not reported yet.
        held = std::min(len, overlap);
        std::memmove(buffer.data(), buffer.data() + len - held, held);
        // For a 3-byte pattern the first round has len 16777216 and held 2, so base becomes
        // 16777214, the file offset of the first kept byte.
        base += len - held;
    }
    if (std::ferror(in)) return olks::fail("%s: %s", request.path.c_str(), std::strerror(errno));
    return -1;
}

}  // namespace

int olks::runFind(int argc, char** argv) {
    Request request;
    // Zero also ends the run here, since --help returns it.
    if (int status = parseArguments(argc, argv, request); status >= 0) return status;
    std::FILE* in = openInput(request.path);
    if (in == nullptr) return kExitError;
    Findings found;
    const int status = scanStream(request, in, found);
    if (in != stdin) std::fclose(in);
    if (status >= 0) return status;
    if (request.report == Report::Last && found.last >= 0) printOffset(static_cast<uint64_t>(found.last));
    // A count of 0 is printed too, with exit status 1.
    if (request.report == Report::Count) printOffset(found.count);
    Output::standard().flush();
    return found.count > 0 ? kExitFound : kExitNotFound;
}
