// olks grep: print the lines of files that match a pattern.
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "commands.h"
#include "io.h"
#include "olkch.h"
#include "pattern_options.h"

namespace {

constexpr size_t kChunkBytes = 1 << 20;
constexpr int32_t kMaxSlots = 1001;  // whole match plus the most groups a pattern may have
constexpr size_t kLargestSpanArray = size_t{1} << 24;

const char kHelp[] =
    "usage: olks grep [-i] [-m] [-s] [-x] [-o] [-c] [-n] [-H|-h] [--color=auto|always|never] PATTERN [FILE...]\n"
    "\n"
    "Prints the lines that match PATTERN (standard input when no FILE is given).\n"
    "  -i  ignore case          -m  multi-line anchors     -s  dot matches newline\n"
    "  -x  extended syntax      -o  print only the matches -c  print a count per file\n"
    "  -n  prefix line numbers  -H  always prefix file names, -h never\n"
    "  --color=WHEN  highlight matches: auto (only on a terminal), always, never\n"
    "Exit status: 0 a line matched, 1 none matched, 2 an error.\n"
    "\n"
    "examples:\n"
    "  olks grep -n 'error|warning' build.log\n"
    "  olks grep -o -i '[\\w.+-]+@[\\w.-]+' mail.txt\n"
    "  olks grep -c '^\\d{4}-\\d\\d-\\d\\d' a.log b.log\n";

struct GrepOptions {
    std::string letters;
    bool onlyMatches = false;
    bool countOnly = false;
    bool lineNumbers = false;
    int fileNames = -1;  // -1: when several files
    bool color = false;
    std::string pattern;
    std::vector<std::string> files;
};

struct Matcher {
    olks::Pattern first;  // decides whether a line matches
    olks::Pattern every;  // lists the matches of a line (-o, --color)
    olks::Format none;
    std::vector<OlkMatchSpan> spans;
    int32_t slotCount;
};

struct FileStats {
    long long matchingLines = 0;
    bool failed = false;
};

bool takeGrepLetter(char c, GrepOptions& options) {
    if (olks::isPatternLetter(c)) options.letters += c;
    else if (c == 'o') options.onlyMatches = true;
    else if (c == 'c') options.countOnly = true;
    else if (c == 'n') options.lineNumbers = true;
    else if (c == 'H') options.fileNames = 1;
    else if (c == 'h') options.fileNames = 0;
    else return olks::fail("grep: unknown option -%c (see olks grep --help)", c), false;
    return true;
}

bool takeColor(const std::string& arg, std::string& colorWhen) {
    if (arg.rfind("--color=", 0) != 0)
        return olks::fail("grep: unknown option %s (see olks grep --help)", arg.c_str()), false;
    colorWhen = arg.substr(8);
    if (colorWhen == "auto" || colorWhen == "always" || colorWhen == "never") return true;
    return olks::fail("grep: --color takes auto, always or never"), false;
}

bool parseArguments(int argc, char** argv, GrepOptions& options, bool& help) {
    std::string colorWhen = "auto";
    int i = olks::readOptions(
        argc, argv, help, [&](const std::string& arg) { return takeColor(arg, colorWhen); },
        [&](char c) { return takeGrepLetter(c, options); });
    if (i < 0) return false;
    if (help) return true;
    if (i >= argc) return olks::fail("grep: missing PATTERN (see olks grep --help)"), false;
    options.pattern = argv[i++];
    options.files = olks::fileOperands(i, argc, argv);
    if (options.fileNames < 0) options.fileNames = options.files.size() > 1 ? 1 : 0;
    options.color = colorWhen == "always" || (colorWhen == "auto" && isatty(STDOUT_FILENO));
    return true;
}

// Searches a line; -1 on error (reported), 0 no match, 1 match.  A match
// returns every slot the pattern has, which tells the slot count.
int lineMatches(Matcher& m, const uint8_t* line, int32_t length) {
    int32_t count = kMaxSlots;
    const uint8_t* text = length > 0 ? line : reinterpret_cast<const uint8_t*>("");
    const OlkResult status = olksRegExpFind_8u(text, length, m.first.state(), m.spans.data(), &count);
    if (status < 0) return olks::fail("grep: %s", olks::statusName(status)), -1;
    if (count > 0) m.slotCount = count;
    return count > 0 ? 1 : 0;
}

// Every non-empty match of a line as (offset, length), whole matches only:
// the global replacement reports whole-match spans first in each group.
// The line is searched whole (a later start would hide the text before it
// from look-behind and "\b"), with a larger span array until all fit.
bool lineMatchList(Matcher& m, const uint8_t* line, int32_t length, std::vector<std::pair<int32_t, int32_t>>& out) {
    out.clear();
    if (length < 1) return true;
    int32_t count = static_cast<int32_t>(m.spans.size());
    for (;;) {
        int32_t consumed = length;
        uint8_t scratch;
        int32_t written = 1;
        count = static_cast<int32_t>(m.spans.size());
        const OlkResult status = olksRegExpReplace_8u(line, &consumed, &scratch, &written, m.spans.data(), &count,
                                                      m.every.state(), m.none.format());
        if (status < 0) return olks::fail("grep: %s", olks::statusName(status)), false;
        if (count < static_cast<int32_t>(m.spans.size())) break;
        if (m.spans.size() >= kLargestSpanArray) return olks::fail("grep: too many matches on one line"), false;
        m.spans.resize(m.spans.size() * 2);
    }
    for (int32_t i = 0; i < count; i += m.slotCount)
        if (m.spans[i].len > 0) out.emplace_back(static_cast<int32_t>(m.spans[i].ptr - line), m.spans[i].len);
    return true;
}

const char* displayName(const std::string& name) { return name == "-" ? "(standard input)" : name.c_str(); }

void printPrefix(const GrepOptions& options, const std::string& name, long long lineNumber) {
    if (options.fileNames) std::printf("%s:", displayName(name));
    if (options.lineNumbers) std::printf("%lld:", lineNumber);
}

void writeBytes(const uint8_t* p, size_t n) { std::fwrite(p, 1, n, stdout); }

void printColored(const uint8_t* line, int32_t length, const std::vector<std::pair<int32_t, int32_t>>& matches) {
    int32_t at = 0;
    for (const auto& [start, len] : matches) {
        writeBytes(line + at, static_cast<size_t>(start - at));
        std::fputs("\x1b[01;31m", stdout);
        writeBytes(line + start, static_cast<size_t>(len));
        std::fputs("\x1b[m", stdout);
        at = start + len;
    }
    writeBytes(line + at, static_cast<size_t>(length - at));
}

bool handleLine(const GrepOptions& options, Matcher& m, const std::string& name, const uint8_t* line, int32_t length,
                long long lineNumber, FileStats& stats) {
    const int found = lineMatches(m, line, length);
    if (found < 0) return false;
    if (found == 0) return true;
    ++stats.matchingLines;
    if (options.countOnly) return true;
    std::vector<std::pair<int32_t, int32_t>> matches;
    if ((options.onlyMatches || options.color) && !lineMatchList(m, line, length, matches)) return false;
    if (options.onlyMatches) {
        for (const auto& [start, len] : matches) {
            printPrefix(options, name, lineNumber);
            if (options.color) std::fputs("\x1b[01;31m", stdout);
            writeBytes(line + start, static_cast<size_t>(len));
            if (options.color) std::fputs("\x1b[m", stdout);
            std::fputc('\n', stdout);
        }
        return true;
    }
    printPrefix(options, name, lineNumber);
    if (options.color)
        printColored(line, length, matches);
    else
        writeBytes(line, static_cast<size_t>(length));
    std::fputc('\n', stdout);
    return true;
}

// Streams the file in chunks cut at line ends; only the unfinished last
// line of a chunk is carried over.
void grepStream(std::FILE* in, const GrepOptions& options, Matcher& m, const std::string& name, FileStats& stats) {
    std::vector<uint8_t> buffer;
    long long lineNumber = 0;
    bool atEnd = false;
    while (!atEnd && !stats.failed) {
        const size_t kept = buffer.size();
        // A line must fit the library's 32-bit lengths with the next chunk added.
        if (kept > 0x7FFFFFFF - kChunkBytes) {
            olks::fail("grep: %s: a line is longer than 2 GiB", name.c_str());
            stats.failed = true;
            break;
        }
        buffer.resize(kept + kChunkBytes);
        const size_t got = std::fread(buffer.data() + kept, 1, kChunkBytes, in);
        buffer.resize(kept + got);
        atEnd = got == 0;
        size_t lineStart = 0;
        for (size_t i = kept; i < buffer.size() && !stats.failed; ++i) {
            if (buffer[i] != '\n') continue;
            stats.failed = !handleLine(options, m, name, buffer.data() + lineStart,
                                       static_cast<int32_t>(i - lineStart), ++lineNumber, stats);
            lineStart = i + 1;
        }
        if (atEnd && lineStart < buffer.size() && !stats.failed)
            stats.failed = !handleLine(options, m, name, buffer.data() + lineStart,
                                       static_cast<int32_t>(buffer.size() - lineStart), ++lineNumber, stats);
        buffer.erase(buffer.begin(), buffer.begin() + static_cast<long>(lineStart));
    }
}

FileStats grepFile(const GrepOptions& options, Matcher& m, const std::string& name) {
    FileStats stats;
    std::FILE* in = olks::openInput(name);
    if (in == nullptr) return FileStats{0, true};
    grepStream(in, options, m, name, stats);
    if (std::ferror(in)) {
        olks::fail("%s: %s", displayName(name), std::strerror(errno));
        stats.failed = true;
    }
    if (in != stdin) std::fclose(in);
    if (options.countOnly && !stats.failed) {
        if (options.fileNames) std::printf("%s:", displayName(name));
        std::printf("%lld\n", stats.matchingLines);
    }
    return stats;
}

bool prepareMatcher(const GrepOptions& options, Matcher& m) {
    if (!olks::compilePattern(options.pattern, options.letters, m.first)) return false;
    if (!olks::compilePattern(options.pattern, options.letters + "g", m.every)) return false;
    static const std::string kNoText;
    if (!olks::compileFormat(kNoText, m.none)) return false;
    m.spans.resize(4096);
    m.slotCount = 1;
    return true;
}

}  // namespace

int olks::runGrep(int argc, char** argv) {
    GrepOptions options;
    bool help = false;
    if (!parseArguments(argc, argv, options, help)) return kExitError;
    if (help) return std::fputs(kHelp, stdout), 0;
    Matcher matcher;
    if (!prepareMatcher(options, matcher)) return kExitError;
    bool anyMatch = false, anyError = false;
    for (const std::string& name : options.files) {
        const FileStats stats = grepFile(options, matcher, name);
        anyMatch |= stats.matchingLines > 0;
        anyError |= stats.failed;
    }
    std::fflush(stdout);
    if (anyError) return kExitError;
    return anyMatch ? kExitFound : kExitNotFound;
}
