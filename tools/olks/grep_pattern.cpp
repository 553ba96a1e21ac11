#include "grep_pattern.h"

#include <cstring>

#include "io.h"
#include "olkch.h"

namespace olks {
namespace {

// Group condition number that names no group: a joined pattern has at
// most 999 capturing groups, so 999 is free unless all of them are used.
constexpr int kNoGroup = 999;

std::string letters(unsigned options) {
    std::string s;
    if (options & kIgnoreCase) s += 'i';
    if (options & kDotAll) s += 's';
    if (options & kExtended) s += 'x';
    return s;
}

// A fixed string as a quote; a "\E" inside is written outside the quote
// and a zero byte, which a pattern text cannot hold, as "\x00".
std::string quoteFixed(const std::string& s) {
    std::string out = "\\Q";
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '\0') {
            out += "\\E\\x00\\Q";
        } else if (s[i] == '\\' && i + 1 < s.size() && s[i + 1] == 'E') {
            out += "\\E\\\\\\Q";
        } else {
            out += s[i];
        }
    }
    return out + "\\E";
}

bool compileChecked(const std::string& text, unsigned options, const char* extra, Pattern& out, long long limit,
                    bool bytes) {
    if (!compilePattern(text, letters(options) + extra, out)) return false;
    if (limit >= 0) olksRegExpSetMatchLimit(static_cast<int32_t>(limit), out.state());
    if (bytes) olksRegExpSetFormat(0, out.state());
    return true;
}

bool isWordByte(char c) {
    const unsigned b = static_cast<uint8_t>(c);
    return (b >= '0' && b <= '9') || ((b | 0x20) >= 'a' && (b | 0x20) <= 'z') || b == '_';
}

// Whether every match of the pattern starts and ends with a word byte: a
// string that begins and ends with one, written without pattern syntax.
bool wordBounded(const std::string& p, const GrepPatternRequest& request) {
    if (p.empty() || !isWordByte(p.front()) || !isWordByte(p.back())) return false;
    if (request.fixedStrings) return true;
    for (char c : p) {
        if (std::strchr("\\^$.|?*+()[]{}", c) != nullptr) return false;
        if ((request.options & kExtended) && (c == '#' || c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r'))
            return false;
    }
    return true;
}

}  // namespace

std::string joinPatterns(const GrepPatternRequest& request) {
    std::string joined;
    int groups = 0;
    for (size_t i = 0; i < request.patterns.size(); ++i) {
        const std::string& p = request.patterns[i];
        std::string piece;
        if (request.fixedStrings) {
            piece = quoteFixed(p);
        } else {
            const PatternFacts facts = scanPattern(p, request.options);
            piece = renumberGroups(p, request.options, groups, kNoGroup);
            groups += facts.captureGroups;
            // Whatever follows must not land in a quote or a comment, nor
            // under the pattern's inline options.
            if (facts.endsQuoted) piece += "\\E";
            if (facts.endsExtended) piece += "\n";
            if (facts.topLevelOptions && request.patterns.size() > 1) piece = "(?:" + piece + ")";
        }
        if (i > 0) joined += '|';
        joined += piece;
    }
    if (request.lineRegexp) return "^(?:" + joined + ")$";
    if (!request.wordRegexp) return joined;
    // A word is a match neither preceded nor followed by a word character.
    // When every match starts and ends with a word byte, that is what "\b"
    // says at both ends (a character before or after that is not ASCII is
    // no word character, and none of its bytes is a word byte), and "\b"
    // leaves the search its literal shortcuts.
    bool bounded = true;
    for (const std::string& p : request.patterns) bounded &= wordBounded(p, request);
    if (bounded) return "\\b(?:" + joined + ")\\b";
    return "(?<!\\w)(?:" + joined + ")(?!\\w)";
}

LinePlan planFor(const PatternFacts& facts) {
    const bool lineLocal = facts.understood && !facts.textAnchors && !facts.longLookBehind && !facts.consumed.has('\n');
    return lineLocal ? LinePlan::WholeBuffer : LinePlan::PerLine;
}

bool buildGrepPattern(const GrepPatternRequest& request, bool everyMatch, GrepPattern& out) {
    if (request.patterns.empty()) {
        out.matchesNothing = true;
        return true;
    }
    if (!request.fixedStrings) {
        for (const std::string& p : request.patterns) {
            if (p.find('\0') != std::string::npos)
                return fail("grep: a pattern holds a zero byte; write it as \\x00"), false;
            Pattern alone;
            if (!compilePattern(p, letters(request.options), alone)) return false;
        }
    }
    // Lines hold no line feed, so multi-line mode changes nothing for a line
    // searched alone, and over many lines it makes "^" and "$" line anchors.
    const unsigned options = request.options | kMultiLine;
    const auto compile = [&](const std::string& text, const char* extra, Pattern& into) {
        return compileChecked(text, request.options, extra, into, request.matchLimit, request.bytes);
    };
    const std::string joined = joinPatterns(request);
    if (!compile(joined, "m", out.line) || (everyMatch && !compile(joined, "mg", out.lineEvery))) return false;
    const PatternFacts facts = scanPattern(joined, options);
    out.plan = planFor(facts);
    // A pattern that may consume a line feed, and need not see more than a
    // line otherwise, is searched over many lines as the same pattern
    // without line feeds: in a line it matches as the original does.  Its
    // objects may reach the match limit sooner (its classes repeat one
    // level per character where a shorthand takes one level for a run),
    // never later, and a search that reaches it is done again line by line
    // with the original.
    std::string local;
    if (out.plan == LinePlan::PerLine && facts.understood && !facts.textAnchors && !facts.longLookBehind &&
        withoutLineFeeds(joined, options, local) && planFor(scanPattern(local, options)) == LinePlan::WholeBuffer) {
        Pattern probe;
        if (compilePattern(local, letters(request.options) + "m", probe, false)) {
            out.rewritten = true;
            out.plan = LinePlan::WholeBuffer;
            if (!compile(local, "m", out.block) || (everyMatch && !compile(local, "mg", out.blockEvery))) return false;
        }
    }
    return true;
}

}  // namespace olks
