// olks grep: print the lines of files that match a pattern, with the
// options of grep.
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "commands.h"
#include "grep_files.h"
#include "io.h"
#include "options.h"

namespace olks {
namespace {

// Turns the command line into settings and a compiled pattern, then hands both to the file search,
// whose result becomes the exit status. One Parsed object carries the state and is filled in
// stages: takeOption records each option as the parser meets it, then parseArguments reads the
// pattern files, takes a pattern from the operands if no option gave one, and lets settle work out
// what depends on several options together. runGrep compiles the pattern only after that, because
// the settled output mode and color decide which forms of it are needed. Under --help everything
// after the option scan is skipped.
enum Id {
    optRegexp = 1, optFile, optIgnoreCase, optWordRegexp, optLineRegexp, optFixedStrings, optExtendedRegexp, optPerlRegexp,
    optDotall, optMultiline, optExtended, optBytes, optMatchLimit, optLineByLine,
    optNoMessages, optInvert, optMaxCount, optByteOffset, optLineNumber, optLineBuffered, optWithFilename, optNoFilename, optLabel,
    optOnlyMatching, optQuiet, optRecursive, optDereferenceRecursive, optText, optBefore, optAfter, optContext, optColor,
    optFilesWithoutMatch, optFilesWithMatches, optCount, optNull, optHelp,
};

// The parser and printHelp share this table. Rows with a null name are headings and carry id 0,
// which no Id has because the enum starts at 1. Two names may share an id, as --quiet and --silent
// do, and then act alike. A new option needs an Id, a row here and a case in takeOption; without
// the case it would be accepted and change nothing.
const std::vector<OptionSpec> kOptions = {
    {nullptr, 0, Value::None, nullptr, "Patterns:", 0},
    {"regexp", 'e', Value::Required, "PATTERNS", "search for PATTERNS (may be given more than once; each line "
        "of PATTERNS is one pattern, and a line matching any is selected)", optRegexp},
    {"file", 'f', Value::Required, "FILE", "take the patterns from FILE, one per line ('-': standard input)", optFile},
    {"ignore-case", 'i', Value::None, nullptr, "ignore case: of ASCII letters everywhere, of other "
        "letters where the pattern names code points (\\x{...} and classes)", optIgnoreCase},
    {"word-regexp", 'w', Value::None, nullptr, "select only matches that are whole words: neither preceded "
        "nor followed by a letter, digit or underscore", optWordRegexp},
    {"line-regexp", 'x', Value::None, nullptr, "select only matches that are whole lines", optLineRegexp},
    {"fixed-strings", 'F', Value::None, nullptr, "PATTERNS are byte strings, not patterns", optFixedStrings},
    {"extended-regexp", 'E', Value::None, nullptr, "accepted for grep's sake: patterns always have olkCH's syntax",
     optExtendedRegexp},
    {"perl-regexp", 'P', Value::None, nullptr, "accepted for grep's sake: patterns always have olkCH's syntax",
     optPerlRegexp},
    {"dotall", 0, Value::None, nullptr, "the pattern option s: \".\" also matches a line feed (a line "
        "holds none, so the lines found are the same)", optDotall},
    {"multiline", 0, Value::None, nullptr, "the pattern option m: \"^\" and \"$\" also match at line feeds "
        "inside the text (a line holds none, so they match at its "
        "start and end with or without it)", optMultiline},
    {"extended", 0, Value::None, nullptr, "the pattern option x: white space and \"#\" comments in "
        "patterns are ignored", optExtended},
    {"bytes", 0, Value::None, nullptr, "read the text as bytes: a match may start at any byte, not "
        "only where a UTF-8 character starts (text format 0)", optBytes},
    {"match-limit", 0, Value::Required, "NUM", "the match limit of every search (default 10000): a line "
        "whose search reaches it is reported and skipped", optMatchLimit},
    {"line-by-line", 0, Value::None, nullptr, "search each line alone; slower, and the reference that "
        "searches over many lines at once must agree with", optLineByLine},
    {nullptr, 0, Value::None, nullptr, "Output:", 0},
    {"invert-match", 'v', Value::None, nullptr, "select the lines that do not match", optInvert},
    {"count", 'c', Value::None, nullptr, "print only the number of selected lines per file", optCount},
    {"files-with-matches", 'l', Value::None, nullptr, "print only the names of files with a selected line",
     optFilesWithMatches},
    {"files-without-match", 'L', Value::None, nullptr, "print only the names of files without a selected line",
     optFilesWithoutMatch},
    {"only-matching", 'o', Value::None, nullptr, "print only the non-empty matches, each on a line of its own",
     optOnlyMatching},
    {"quiet", 'q', Value::None, nullptr, "print nothing; exit 0 at the first selected line", optQuiet},
    {"silent", 0, Value::None, nullptr, "the same as --quiet", optQuiet},
    {"max-count", 'm', Value::Required, "NUM", "stop reading a file after NUM selected lines", optMaxCount},
    {"line-number", 'n', Value::None, nullptr, "prefix each line with its line number", optLineNumber},
    {"byte-offset", 'b', Value::None, nullptr, "prefix each line (with -o each match) with its byte offset",
     optByteOffset},
    {"with-filename", 'H', Value::None, nullptr, "prefix each line with its file name (the default for "
        "more than one file)", optWithFilename},
    {"no-filename", 'h', Value::None, nullptr, "never prefix lines with file names", optNoFilename},
    {"label", 0, Value::Required, "LABEL", "the name shown for standard input", optLabel},
    {"null", 'Z', Value::None, nullptr, "end a file name with a zero byte instead of ':' or a line end",
     optNull},
    {"color", 0, Value::Optional, "WHEN", "highlight the matches: WHEN is auto (the default: on a "
        "terminal, unless NO_COLOR is set or TERM is dumb), always "
        "or never", optColor},
    {"colour", 0, Value::Optional, "WHEN", "the same as --color", optColor},
    {"line-buffered", 0, Value::None, nullptr, "write every output line at once", optLineBuffered},
    {nullptr, 0, Value::None, nullptr, "Context:", 0},
    {"after-context", 'A', Value::Required, "NUM", "print NUM lines after each selected line", optAfter},
    {"before-context", 'B', Value::Required, "NUM", "print NUM lines before each selected line", optBefore},
    {"context", 'C', Value::Required, "NUM", "print NUM lines before and after; groups of lines are "
        "separated by \"--\"", optContext},
    {nullptr, 0, Value::None, nullptr, "Files:", 0},
    {"recursive", 'r', Value::None, nullptr, "search the files under each directory (the working "
        "directory when no FILE is given); symbolic links found "
        "there are not followed", optRecursive},
    {"dereference-recursive", 'R', Value::None, nullptr, "like -r, and follow every symbolic link",
     optDereferenceRecursive},
    {"text", 'a', Value::None, nullptr, "print lines of binary files as they are", optText},
    {"no-messages", 's', Value::None, nullptr, "say nothing about files that cannot be read", optNoMessages},
    {"help", 0, Value::None, nullptr, "print this help", optHelp},
};

const char kIntroduction[] =
    "usage: olks grep [OPTION...] PATTERNS [FILE...]\n"
    "       olks grep [OPTION...] -e PATTERNS ... [FILE...]\n"
    "       olks grep [OPTION...] -f FILE ... [FILE...]\n"
    "\n"
    "Prints the lines of each FILE (standard input when none is given, or \"-\")\n"
    "that match one of PATTERNS, patterns in olkCH's syntax (see the README).  Each\n"
    "line is matched alone, without its line end: a match never reaches past it.\n"
    "Options may come anywhere among the operands; \"--\" ends them.\n"
    "\n";

// The exit statuses described here have to stay in step with the end of grepOperands, which tests
// quit before anyError; that order is what lets -q report success despite an earlier error.
const char kClosing[] =
    "\n"
    "A file that holds a zero byte is binary: instead of its lines, \"binary file\n"
    "matches\" is printed on standard error (unless -a, -c, -l, -L or -q).\n"
    "Exit status: 0 a line was selected, 1 none was, 2 an error (also when a\n"
    "line reached the match limit), unless -q found a line.\n"
    "\n"
    "examples:\n"
    "  olks grep -n 'error|warning' build.log\n"
    "  olks grep -o -i '[\\w.+-]+@[\\w.-]+' mail.txt\n"
    "  olks grep -c '^\\d{4}-\\d\\d-\\d\\d' a.log b.log\n"
    "  olks grep -rlw TODO src\n";

// What the options said, before it is settled. Some fields go straight into settings or request;
// the others wait here because their meaning depends on options that may still follow.
struct Parsed {
    GrepSettings settings;
    GrepPatternRequest request;
    std::vector<std::string> patternFiles;
    // Set by -e or -f even if they yield no pattern, so that an empty pattern file does not turn
    // the first operand into a pattern.
    bool havePatterns = false;
    // -1 means not given, which has to stay distinct from an explicit 0: settle lets -A 0 override
    // the after part of -C 3.
    long long after = -1, before = -1, context = -1;
    std::string colorWhen = "auto";
    bool help = false;
    std::vector<std::string> operands;
};

// Each line of text is one pattern; a final line end ends the last one.
void addPatternLines(const std::string& text, std::vector<std::string>& patterns, bool fromFile) {
    size_t start = 0;
    for (;;) {
        const size_t nl = text.find('\n', start);
        if (nl == std::string::npos) {
            // Reached once, for what follows the last line feed. For a file that ended in one,
            // start equals text.size() and nothing is added.
            if (!fromFile || start < text.size()) patterns.push_back(text.substr(start));
            return;
        }
        // Only the line feed is cut off; a carriage return before it stays part of the pattern.
        patterns.push_back(text.substr(start, nl - start));
        start = nl + 1;
    }
}

bool readPatternFile(const std::string& path, std::vector<std::string>& patterns) {
    Input in;
    if (!in.open(path, path == "-" ? "(standard input)" : path)) return false;
    std::vector<uint8_t> bytes;
    if (!in.readAll(bytes, kLargestText, "grep")) return false;
    // The string is built from the byte range, not from a C string, so zero bytes survive.
    // buildGrepPattern can then refuse them in a pattern, or quote them under -F, instead of
    // silently searching for a shortened text.
    addPatternLines(std::string(bytes.begin(), bytes.end()), patterns, true);
    return true;
}

bool takeColor(const char* value, std::string& when) {
    // --color without WHEN arrives as a null value and means auto.
    const std::string v = value == nullptr ? "auto" : value;
    if (v == "always" || v == "yes" || v == "force") return when = "always", true;
    if (v == "never" || v == "no" || v == "none") return when = "never", true;
    if (v == "auto" || v == "tty" || v == "if-tty") return when = "auto", true;
    return fail("grep: --color takes auto, always or never, not '%s'", v.c_str()), false;
}

// Applies one option. Where options exclude each other the later one wins, because each case
// overwrites what the earlier one set; false means the value was not acceptable.
bool takeOption(int id, const char* value, Parsed& p) {
    GrepSettings& s = p.settings;
    ReportSettings& r = s.report;
    switch (id) {
        case optRegexp: p.havePatterns = true, addPatternLines(value, p.request.patterns, false); break;
        case optFile: p.havePatterns = true, p.patternFiles.push_back(value); break;
        case optIgnoreCase: p.request.options |= kIgnoreCase; break;
        case optWordRegexp: p.request.wordRegexp = true; break;
        case optLineRegexp: p.request.lineRegexp = true; break;
        case optFixedStrings: p.request.fixedStrings = true; break;
        // These leave fixedStrings alone, so -F followed by -E still searches for fixed strings.
        case optExtendedRegexp: case optPerlRegexp: break;
        case optDotall: p.request.options |= kDotAll; break;
        // Nothing to record: buildGrepPattern compiles every line pattern with "m" anyway.
        case optMultiline: break;
        case optExtended: p.request.options |= kExtended; break;
        case optBytes: p.request.bytes = true; break;
        case optMatchLimit:
            if (!parseCount("grep", "--match-limit", value, p.request.matchLimit)) return false;
            // compileChecked casts the limit to int32_t, whose largest value this is; a greater
            // number would change in the cast.
            if (p.request.matchLimit > 0x7FFFFFFF) return fail("grep: --match-limit is at most 2147483647"), false;
            break;
        case optLineByLine: s.perLine = true; break;
        case optNoMessages: s.noMessages = true; break;
        case optInvert: r.invert = true; break;
        // 0 is a valid count: grepInput then returns without reading the file. A negative maxCount
        // stands for no limit.
        case optMaxCount: return parseCount("grep", "--max-count", value, r.maxCount);
        case optByteOffset: r.byteOffsets = true; break;
        case optLineNumber: r.lineNumbers = true; break;
        case optLineBuffered: r.lineBuffered = true; break;
        case optWithFilename: s.fileNames = 1; break;
        case optNoFilename: s.fileNames = 0; break;
        case optLabel: s.label = value; break;
        case optOnlyMatching: r.onlyMatching = true; break;
        case optQuiet: s.quiet = true; break;
        case optRecursive: s.recursive = true; break;
        // -r does not reset followLinks, so links are followed when both -R and -r are given, in
        // either order.
        case optDereferenceRecursive: s.recursive = s.followLinks = true; break;
        case optText: r.text = true; break;
        case optBefore: return parseCount("grep", "--before-context", value, p.before);
        case optAfter: return parseCount("grep", "--after-context", value, p.after);
        case optContext: return parseCount("grep", "--context", value, p.context);
        case optColor: return takeColor(value, p.colorWhen);
        // -L and -l clear each other's flag, so at most one is set and the last one given decides.
        case optFilesWithoutMatch: s.filesWithout = true, s.filesWith = false; break;
        case optFilesWithMatches: s.filesWith = true, s.filesWithout = false; break;
        case optCount: s.count = true; break;
        case optNull: r.nullAfterName = true; break;
        case optHelp: p.help = true; break;
    }
    return true;
}

// Expects one of the three words takeColor stores. Under auto, a NO_COLOR that is set but empty
// counts as not set.
bool colorWanted(const std::string& when) {
    if (when != "auto") return when == "always";
    const char* noColor = std::getenv("NO_COLOR");
    const char* term = std::getenv("TERM");
    return isatty(STDOUT_FILENO) && (noColor == nullptr || noColor[0] == '\0') &&
           !(term != nullptr && std::strcmp(term, "dumb") == 0);
}

// Must run after the last option and before wantsMatches is asked, which reads the mode and the
// color set here.
void settle(Parsed& p) {
    GrepSettings& s = p.settings;
    ReportSettings& r = s.report;
    // The first that applies wins: -q over -l and -L, and those over -c. With -c -l, for example,
    // only names are printed.
    r.mode = s.quiet ? ReportMode::Quiet
             : s.filesWith ? ReportMode::FilesWithMatches
             : s.filesWithout ? ReportMode::FilesWithoutMatch
             : s.count ? ReportMode::Count
                       : ReportMode::Lines;
    // True even when the number given is 0, so -A 0 still counts as asking for context.
    r.context = p.after >= 0 || p.before >= 0 || p.context >= 0;
    // -A and -B take precedence over -C wherever they stand: -C 3 -A 1 gives one line after and
    // three before. With none of them given, the -1 becomes 0.
    r.after = p.after >= 0 ? p.after : p.context > 0 ? p.context : 0;
    r.before = p.before >= 0 ? p.before : p.context > 0 ? p.context : 0;
    r.color = colorWanted(p.colorWhen);
    // A terminal shows each line as it is found, as a stdio stream would.
    if (isatty(STDOUT_FILENO)) r.lineBuffered = true;
}

bool parseArguments(int argc, char** argv, Parsed& p) {
    const ParseRules rules{"grep", true};
    if (!parseOptions(argc, argv, kOptions, rules, [&](int id, const char* v) { return takeOption(id, v, p); },
                      p.operands))
        return false;
    // Leaves before settle and without patterns, so --help needs no PATTERN and reads no pattern
    // file; the caller must test help before using the settings.
    if (p.help) return true;
    // Read only after all options are parsed, so patterns from -f follow those from -e in the
    // joined pattern, whatever their order on the command line.
    for (const std::string& path : p.patternFiles)
        if (!readPatternFile(path, p.request.patterns)) return false;
    if (!p.havePatterns) {
        if (p.operands.empty()) return fail("grep: missing PATTERN (see olks grep --help)"), false;
        addPatternLines(p.operands.front(), p.request.patterns, false);
        // The pattern must leave the operands before the search, which counts them to decide on
        // file name prefixes: "foo a.log" is one file and gets no prefix by default.
        p.operands.erase(p.operands.begin());
    }
    settle(p);
    return true;
}

}  // namespace

int runGrep(int argc, char** argv) {
    Parsed p;
    if (!parseArguments(argc, argv, p)) return kExitError;
    if (p.help) return printHelp(kIntroduction, kOptions, kClosing), kExitFound;
    GrepPattern pattern;
    // wantsMatches decides here whether the every-match forms are compiled, and grepOperands asks
    // it again to set up the searcher. The settings must not change in between, or the searcher
    // could want a form that was never built.
    if (!buildGrepPattern(p.request, wantsMatches(p.settings), pattern)) return kExitError;
    return grepOperands(p.settings, pattern, p.operands);
}

}  // namespace olks
