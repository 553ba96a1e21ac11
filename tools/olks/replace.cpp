// olks replace: write a file with the first (or every) match of a pattern
// replaced by a format.
#include <cstdio>
#include <string>
#include <vector>

#include "commands.h"
#include "io.h"
#include "olkch.h"
#include "pattern_options.h"

namespace {

constexpr size_t kLargestSource = 0x7FFFFFFF;
constexpr int32_t kMaxSlots = 1001;

const char kHelp[] =
    "usage: olks replace [-g] [-i] [-m] [-s] [-x] PATTERN FORMAT [FILE...]\n"
    "\n"
    "Writes each FILE (standard input when none is given) to standard output with\n"
    "the first match of PATTERN, or every match with -g, replaced by FORMAT.\n"
    "In FORMAT \"$&\" is the whole match, \"$1\"..\"$N\" its groups, and a backslash\n"
    "takes the next byte literally (\"\\$\" is a dollar sign).\n"
    "  -g  every match          -i  ignore case            -m  multi-line anchors\n"
    "  -s  dot matches newline  -x  extended syntax\n"
    "Files are read whole and may hold at most 2 GiB - 1 bytes.\n"
    "Exit status: 0 something was replaced, 1 nothing matched, 2 an error.\n"
    "\n"
    "examples:\n"
    "  olks replace -g '(\\w+)@(\\w+)' '$2 at $1' contacts.txt\n"
    "  olks replace '^' '# ' notes.txt\n"
    "  olks replace -g -i 'colou?r' '[$&]' essay.txt\n";

struct ReplaceOptions {
    std::string letters;
    std::string pattern;
    std::string format;
    std::vector<std::string> files;
};

bool parseArguments(int argc, char** argv, ReplaceOptions& options, bool& help) {
    int i = 0;
    for (; i < argc && argv[i][0] == '-' && argv[i][1] != 0; ++i) {
        const std::string arg = argv[i];
        if (arg == "--") {
            ++i;
            break;
        }
        if (arg == "--help") return help = true;
        for (size_t k = 1; k < arg.size(); ++k) {
            const char c = arg[k];
            if (c == 'g' || c == 'i' || c == 'm' || c == 's' || c == 'x') options.letters += c;
            else return olks::fail("replace: unknown option -%c (see olks replace --help)", c), false;
        }
    }
    if (argc - i < 2) return olks::fail("replace: needs PATTERN and FORMAT (see olks replace --help)"), false;
    options.pattern = argv[i++];
    options.format = argv[i++];
    for (; i < argc; ++i) options.files.push_back(argv[i]);
    if (options.files.empty()) options.files.push_back("-");
    return true;
}

struct Replacer {
    olks::Pattern pattern;
    olks::Format format;
    std::vector<OlkMatchSpan> spans;
    std::vector<uint8_t> destination;
    bool global;
};

// Where the output of one call may be kept: all of it, or (when the span
// array was full and later matches are still unreplaced) only up to the end
// of the last match.
struct Piece {
    int32_t keepWritten;
    int32_t advance;
};

Piece usablePart(const Replacer& r, const uint8_t* src, int32_t remaining, int32_t consumed, int32_t written,
                 int32_t count) {
    const bool spansFull = r.global && count == static_cast<int32_t>(r.spans.size());
    if (!spansFull || consumed < remaining) return Piece{written, consumed};
    int32_t lastEnd = 0;
    for (int32_t i = 0; i < count; ++i)
        if (r.spans[i].len >= 0) {
            const int32_t end = static_cast<int32_t>(r.spans[i].ptr - src) + r.spans[i].len;
            if (end > lastEnd) lastEnd = end;
        }
    if (lastEnd == 0) return Piece{written, consumed};
    return Piece{written - (remaining - lastEnd), lastEnd};
}

// A single replacement has taken place once the call got past the match
// start, or wrote something of the expansion.
bool matchWasReplaced(const uint8_t* src, const OlkMatchSpan& match, int32_t consumed, int32_t written) {
    const int32_t start = static_cast<int32_t>(match.ptr - src);
    return consumed > start || written > start;
}

void grow(std::vector<uint8_t>& destination) {
    const size_t doubled = destination.size() * 2;
    destination.resize(doubled > kLargestSource ? kLargestSource : doubled);
}

// Replaces within one source.  When a call runs out of room, what it wrote
// is kept, the destination grows, and the next call continues from the
// consumed position.
int replaceSource(Replacer& r, const std::vector<uint8_t>& source, bool& replacedAny) {
    int32_t position = 0;
    const int32_t total = static_cast<int32_t>(source.size());
    while (position < total) {
        const int32_t remaining = total - position;
        int32_t consumed = remaining;
        int32_t written = static_cast<int32_t>(r.destination.size());
        int32_t count = static_cast<int32_t>(r.spans.size());
        const uint8_t* src = source.data() + position;
        const OlkResult status = olksRegExpReplace_8u(src, &consumed, r.destination.data(), &written, r.spans.data(),
                                                      &count, r.pattern.state(), r.format.format());
        if (status < 0) return olks::fail("replace: %s", olks::statusName(status));
        replacedAny |= count > 0;
        const Piece piece = usablePart(r, src, remaining, consumed, written, count);
        std::fwrite(r.destination.data(), 1, static_cast<size_t>(piece.keepWritten), stdout);
        if (!r.global && count > 0 && matchWasReplaced(src, r.spans[0], consumed, written)) {
            std::fwrite(src + consumed, 1, static_cast<size_t>(remaining - consumed), stdout);
            return olks::kExitFound;
        }
        position += piece.advance;
        if (consumed < remaining) grow(r.destination);
        if (r.global && count == static_cast<int32_t>(r.spans.size()) && r.spans.size() < (1u << 24))
            r.spans.resize(r.spans.size() * 2);
    }
    return olks::kExitFound;
}

}  // namespace

int olks::runReplace(int argc, char** argv) {
    ReplaceOptions options;
    bool help = false;
    if (!parseArguments(argc, argv, options, help)) return kExitError;
    if (help) return std::fputs(kHelp, stdout), 0;
    Replacer r;
    if (!compilePattern(options.pattern, options.letters, r.pattern)) return kExitError;
    if (!compileFormat(options.format, r.format)) return kExitError;
    r.global = options.letters.find('g') != std::string::npos;
    r.spans.resize(kMaxSlots * 4);
    bool replacedAny = false, anyError = false;
    for (const std::string& name : options.files) {
        std::vector<uint8_t> source;
        if (!readWholeFile(name, source)) {
            anyError = true;
            continue;
        }
        if (source.size() > kLargestSource) {
            fail("replace: %s: larger than 2 GiB - 1 bytes, which the library's 32-bit lengths cannot hold",
                 name.c_str());
            anyError = true;
            continue;
        }
        r.destination.resize(source.size() + source.size() / 2 + 256);
        if (replaceSource(r, source, replacedAny) != kExitFound) anyError = true;
    }
    std::fflush(stdout);
    if (anyError) return kExitError;
    return replacedAny ? kExitFound : kExitNotFound;
}
