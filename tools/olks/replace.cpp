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
constexpr size_t kLargestSpanArray = size_t{1} << 24;

const char kHelp[] =
    "usage: olks replace [-g] [-i] [-m] [-s] [-x] PATTERN FORMAT [FILE...]\n"
    "\n"
    "Writes each FILE (standard input when none is given) to standard output with\n"
    "the first match of PATTERN, or every match with -g, replaced by FORMAT.\n"
    "In FORMAT \"$&\" is the whole match and \"$1\"..\"$N\" its groups; every other \"$\"\n"
    "is an error.  A backslash is dropped and the byte after it is read as usual,\n"
    "so \"\\\\\" gives nothing and \"\\$1\" is still group 1.\n"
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
    const auto takeLong = [](const std::string& arg) {
        return olks::fail("replace: unknown option %s (see olks replace --help)", arg.c_str()), false;
    };
    const auto takeLetter = [&](char c) {
        if (c == 'g' || olks::isPatternLetter(c)) return options.letters += c, true;
        return olks::fail("replace: unknown option -%c (see olks replace --help)", c), false;
    };
    int i = olks::readOptions(argc, argv, help, takeLong, takeLetter);
    if (i < 0) return false;
    if (help) return true;
    if (argc - i < 2) return olks::fail("replace: needs PATTERN and FORMAT (see olks replace --help)"), false;
    options.pattern = argv[i++];
    options.format = argv[i++];
    options.files = olks::fileOperands(i, argc, argv);
    return true;
}

struct Replacer {
    olks::Pattern pattern;
    olks::Format format;
    std::vector<OlkMatchSpan> spans;
    std::vector<uint8_t> destination;
    bool global;
};

// Every call covers the whole source, so look-behind, "\b" and "^" always
// see the real text before a match; a call that ran out of destination or
// of span records is repeated with larger ones.
bool growFor(Replacer& r, bool destinationFull, bool spansFull) {
    if (destinationFull) {
        if (r.destination.size() >= kLargestSource) return olks::fail("replace: the output would exceed 2 GiB"), false;
        const size_t doubled = r.destination.size() * 2;
        r.destination.resize(doubled > kLargestSource ? kLargestSource : doubled);
    }
    if (spansFull) {
        if (r.spans.size() >= kLargestSpanArray) return olks::fail("replace: too many matches in one file"), false;
        r.spans.resize(r.spans.size() * 2);
    }
    return true;
}

int replaceSource(Replacer& r, const std::vector<uint8_t>& source, bool& replacedAny) {
    const int32_t total = static_cast<int32_t>(source.size());
    if (total == 0) return olks::kExitFound;  // the library refuses an empty source; nothing to replace
    for (;;) {
        int32_t consumed = total;
        int32_t written = static_cast<int32_t>(r.destination.size());
        int32_t count = static_cast<int32_t>(r.spans.size());
        const OlkResult status = olksRegExpReplace_8u(source.data(), &consumed, r.destination.data(), &written,
                                                      r.spans.data(), &count, r.pattern.state(), r.format.format());
        if (status < 0) return olks::fail("replace: %s", olks::statusName(status));
        const bool destinationFull = consumed < total;
        const bool spansFull = r.global && count == static_cast<int32_t>(r.spans.size());
        if (!destinationFull && !spansFull) {
            std::fwrite(r.destination.data(), 1, static_cast<size_t>(written), stdout);
            replacedAny |= count > 0;
            return olks::kExitFound;
        }
        if (!growFor(r, destinationFull, spansFull)) return olks::kExitError;
    }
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
