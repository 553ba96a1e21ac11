// olks replace: write a file with the first (or every) match of a pattern
// replaced by a format, streaming: the input is cut into pieces at bytes
// no match can hold, so memory stays bounded whatever the input's size.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "commands.h"
#include "io.h"
#include "olkch.h"
#include "options.h"
#include "pattern_options.h"
#include "pattern_scan.h"

namespace olks {
namespace {

constexpr int32_t kMaxSlots = 1001;
// Pieces are cut from about this much input; a piece that holds more
// matches than kSpanCap spans describe is cut again, shorter.
constexpr size_t kPieceBytes = size_t{1} << 20;
constexpr size_t kSpanCap = size_t{1} << 18;

enum Id { optGlobal = 1, optIgnoreCase, optMultiline, optDotall, optExtended, optBytes, optMatchLimit, optWhole, optHelp };

const std::vector<OptionSpec> kOptions = {
    {"global", 'g', Value::None, nullptr, "replace every match, not only the first", optGlobal},
    {"ignore-case", 'i', Value::None, nullptr, "the pattern option i: ignore case", optIgnoreCase},
    {"multiline", 'm', Value::None, nullptr, "the pattern option m: \"^\" and \"$\" also match at line feeds", optMultiline},
    {"dotall", 's', Value::None, nullptr, "the pattern option s: \".\" also matches a line feed", optDotall},
    {"extended", 'x', Value::None, nullptr, "the pattern option x: white space and \"#\" comments in the "
        "pattern are ignored", optExtended},
    {"bytes", 0, Value::None, nullptr, "read the text as bytes: a match may start at any byte, not "
        "only where a UTF-8 character starts (text format 0)", optBytes},
    {"match-limit", 0, Value::Required, "NUM", "the match limit of every search (default 10000)", optMatchLimit},
    {"whole", 0, Value::None, nullptr, "read each input whole and search it in one piece (at most "
        "2 GiB - 1 bytes)", optWhole},
    {"help", 0, Value::None, nullptr, "print this help", optHelp},
};

const char kIntroduction[] =
    "usage: olks replace [OPTION...] PATTERN FORMAT [FILE...]\n"
    "\n"
    "Writes each FILE (standard input when none is given, or \"-\") to standard\n"
    "output with the first match of PATTERN, or every match with -g, replaced by\n"
    "FORMAT.  In FORMAT \"$&\" is the whole match and \"$N\" group N (all the digits\n"
    "that follow).  There is no literal \"$\": every other \"$\" is an error.  A\n"
    "backslash only ends the literal text before it: it is dropped and the byte\n"
    "after it keeps its meaning, so \"$1\\0\" is group 1 then \"0\", \"\\$1\" is still\n"
    "group 1 and \"\\\\\" gives nothing.  Options come before PATTERN.\n"
    "\n"
    "options:\n";

const char kClosing[] =
    "\n"
    "The input is read and replaced piece by piece, each piece ending after a byte\n"
    "that no match can hold (a line feed when the pattern cannot match one), so\n"
    "any amount of input takes little memory and gives what one search over the\n"
    "whole input would.  A pattern that must see the whole input to be matched\n"
    "the same way -- one with \"\\A\", \"\\G\", \"\\z\", \"\\Z\", \"^\" or \"$\" without\n"
    "-m, or a look-behind longer than one character -- is searched over the whole\n"
    "input, as with --whole.\n"
    "Exit status: 0 something was replaced, 1 nothing matched, 2 an error.\n"
    "\n"
    "examples:\n"
    "  olks replace -g '(\\w+)@(\\w+)' '$2 at $1' contacts.txt\n"
    "  olks replace -gm '^' '# ' notes.txt\n"
    "  olks replace -g -i 'colou?r' '[$&]' essay.txt\n";

struct Request {
    std::string letters;
    unsigned options = 0;
    bool global = false, bytes = false, whole = false, help = false;
    long long matchLimit = -1;
    std::string pattern, format;
    std::vector<std::string> files;
};

bool takeOption(int id, const char* value, Request& r) {
    switch (id) {
        case optGlobal: r.global = true, r.letters += 'g'; break;
        case optIgnoreCase: r.options |= kIgnoreCase, r.letters += 'i'; break;
        case optMultiline: r.options |= kMultiLine, r.letters += 'm'; break;
        case optDotall: r.options |= kDotAll, r.letters += 's'; break;
        case optExtended: r.options |= kExtended, r.letters += 'x'; break;
        case optBytes: r.bytes = true; break;
        case optMatchLimit:
            if (!parseCount("replace", "--match-limit", value, r.matchLimit)) return false;
            if (r.matchLimit > 0x7FFFFFFF) return fail("replace: --match-limit is at most 2147483647"), false;
            break;
        case optWhole: r.whole = true; break;
        case optHelp: r.help = true; break;
    }
    return true;
}

bool parseArguments(int argc, char** argv, Request& r) {
    std::vector<std::string> operands;
    if (!parseOptions(argc, argv, kOptions, ParseRules{"replace", false},
                      [&](int id, const char* v) { return takeOption(id, v, r); }, operands))
        return false;
    if (r.help) return true;
    if (operands.size() < 2) return fail("replace: needs PATTERN and FORMAT (see olks replace --help)"), false;
    r.pattern = operands[0];
    r.format = operands[1];
    r.files.assign(operands.begin() + 2, operands.end());
    if (r.files.empty()) r.files.push_back("-");
    return true;
}

// The bytes of a format's literal chunks: what it expands to for a match
// whose groups are all empty or unset.
size_t literalLength(const std::string& format) {
    size_t n = 0;
    for (size_t i = 0; i < format.size();) {
        if (format[i] == '$') {
            ++i;
            if (i < format.size() && format[i] == '&') {
                ++i;
            } else {
                while (i < format.size() && format[i] >= '0' && format[i] <= '9') ++i;
            }
        } else if (format[i] == '\\') {
            ++i;  // dropped; the next byte is read as usual
        } else {
            ++n, ++i;
        }
    }
    return n;
}

// Where the input may be cut: after a byte that no match can hold, when
// the pattern sees nothing beyond a match that such a byte could change.
// A search that starts right after it sees "\b", "^" (multi-line) and a
// one-character look-behind decide as they would over the whole text.
struct CutRule {
    bool whole = false;
    ByteSet cutBytes;
    bool lineFeeds = false;  // a line feed is one
};

CutRule cutRuleFor(const Request& r) {
    CutRule rule;
    const PatternFacts facts = scanPattern(r.pattern, r.options);
    if (r.whole || !facts.understood || facts.textAnchors || facts.longLookBehind) return rule.whole = true, rule;
    rule.cutBytes = facts.consumed;
    rule.cutBytes.invert();
    for (unsigned b = 0; b < 256; ++b) {
        const bool word = (b >= '0' && b <= '9') || ((b | 0x20) >= 'a' && (b | 0x20) <= 'z') || b == '_';
        if ((facts.wordBoundaries && word) || (facts.lineStarts && b != '\n')) rule.cutBytes.bits[b >> 6] &= ~(uint64_t{1} << (b & 63));
    }
    rule.lineFeeds = rule.cutBytes.has('\n');
    bool any = false;
    for (uint64_t word : rule.cutBytes.bits) any |= word != 0;
    rule.whole = !any;
    return rule;
}

class Replacer {
public:
    Replacer(const Request& request, Pattern& pattern, Format& format)
        : request_(request), pattern_(pattern), format_(format), rule_(cutRuleFor(request)),
          slotCount_(scanPattern(request.pattern, request.options).captureGroups + 1),
          literalLength_(literalLength(request.format)) {
        spans_.resize(kMaxSlots * 4);
    }

    // Replaces the input into standard output; false after an error.
    bool run(Input& in) {
        doneSingle_ = false;
        if (rule_.whole) {
            std::vector<uint8_t> all;
            if (!in.readAll(all, kLargestText, "replace")) return false;
            return replacePiece(all.data(), all.size(), true, in.name()) >= 0;
        }
        return stream(in);
    }

    bool replacedAny() const { return replacedAny_; }

private:
    bool stream(Input& in) {
        std::vector<uint8_t> buffer(kPieceBytes * 2);
        size_t held = 0;
        for (bool atEnd = false; !atEnd;) {
            if (buffer.size() - held < kPieceBytes) buffer.resize(std::max(buffer.size() * 2, held + kPieceBytes));
            const ssize_t got = in.read(buffer.data() + held, kPieceBytes);
            if (got < 0) return false;
            atEnd = got == 0;
            held += static_cast<size_t>(got);
            size_t used = 0;
            while (used < held) {
                // Before the end, the last byte waits: the input's end must
                // fall inside a piece, whose search tries a match there.
                const size_t cut = atEnd ? held : cutBefore(buffer.data(), used, held - 1);
                if (cut <= used) break;  // no byte to cut after yet: read on
                const long long done = replacePiece(buffer.data() + used, cut - used, atEnd && cut == held, in.name());
                if (done < 0) return false;
                used += static_cast<size_t>(done);
            }
            if (held - used > kLargestText - kPieceBytes)
                return fail("replace: %s: more than 2 GiB - 1 MiB bytes without a byte no match can hold; "
                            "the input cannot be cut",
                            in.name().c_str()),
                       false;
            std::memmove(buffer.data(), buffer.data() + used, held - used);
            held -= used;
        }
        return true;
    }

    // The end of the longest piece of [from, to) that ends after a cut
    // byte, or from when there is none.
    size_t cutBefore(const uint8_t* data, size_t from, size_t to) const {
        if (rule_.lineFeeds) {
            const void* nl = to > from ? memrchr(data + from, '\n', to - from) : nullptr;
            if (nl != nullptr) return static_cast<size_t>(static_cast<const uint8_t*>(nl) - data) + 1;
        }
        for (size_t i = to; i > from; --i)
            if (rule_.cutBytes.has(data[i - 1])) return i;
        return from;
    }

    // Replaces [piece, piece + length) into the output; returns how many
    // bytes it took (all of them, or fewer when a shorter piece was needed
    // for the span array), -1 after an error.
    long long replacePiece(const uint8_t* piece, size_t length, bool last, const std::string& name) {
        if (length == 0) return 0;
        if (!request_.global && doneSingle_) {
            Output::standard().write(piece, length);
            return static_cast<long long>(length);
        }
        if (destination_.size() < length + length / 2 + 256) destination_.resize(length + length / 2 + 256);
        for (;;) {
            int32_t consumed = static_cast<int32_t>(length);
            int32_t written = static_cast<int32_t>(std::min(destination_.size(), kLargestText));
            int32_t count = static_cast<int32_t>(spans_.size());
            const OlkResult status = olksRegExpReplace_8u(piece, &consumed, destination_.data(), &written, spans_.data(),
                                                          &count, pattern_.state(), format_.format());
            if (status == olkResultMatchLimit)
                return fail("replace: %s: the match limit was reached (--match-limit raises it)", name.c_str()), -1;
            if (status < 0) return fail("replace: %s: %s", name.c_str(), statusName(status)), -1;
            const bool destinationFull = consumed < static_cast<int32_t>(length);
            const bool spansFull = request_.global && count == static_cast<int32_t>(spans_.size());
            if (!destinationFull && !spansFull) return finishPiece(piece, length, last, written, count);
            if (spansFull && spans_.size() >= kSpanCap) {
                const size_t shorter = cutBefore(piece, 0, length / 2);
                if (shorter > 0) return replacePiece(piece, shorter, false, name);
            }
            if (destinationFull) {
                if (destination_.size() >= kLargestText)
                    return fail("replace: %s: a piece's output would exceed 2 GiB - 1 bytes", name.c_str()), -1;
                destination_.resize(std::min(destination_.size() * 2, kLargestText));
            }
            if (spansFull) spans_.resize(spans_.size() * 2);
        }
    }

    // An empty match at the end of a piece that is not the input's end is
    // one the search of the next piece decides: it is taken out again (its
    // groups are all empty there, so it wrote the format's literal text).
    long long finishPiece(const uint8_t* piece, size_t length, bool last, int32_t written, int32_t count) {
        const int32_t lastMatch = count > 0 ? (count - 1) / slotCount_ * slotCount_ : -1;
        const bool emptyAtEnd =
            !last && lastMatch >= 0 && spans_[lastMatch].len == 0 && spans_[lastMatch].ptr == piece + length;
        Output& out = Output::standard();
        if (emptyAtEnd && !request_.global) {
            out.write(piece, length);
            return static_cast<long long>(length);
        }
        if (emptyAtEnd) written -= static_cast<int32_t>(literalLength_);
        out.write(destination_.data(), static_cast<size_t>(written));
        const bool replaced = count > (emptyAtEnd ? slotCount_ : 0);
        replacedAny_ |= replaced;
        if (replaced && !request_.global) doneSingle_ = true;
        return static_cast<long long>(length);
    }

    const Request& request_;
    Pattern& pattern_;
    Format& format_;
    const CutRule rule_;
    const int32_t slotCount_;
    const size_t literalLength_;
    std::vector<OlkMatchSpan> spans_;
    std::vector<uint8_t> destination_;
    bool replacedAny_ = false;
    bool doneSingle_ = false;
};

}  // namespace

int runReplace(int argc, char** argv) {
    Request request;
    if (!parseArguments(argc, argv, request)) return kExitError;
    if (request.help) return printHelp(kIntroduction, kOptions, kClosing), kExitFound;
    Pattern pattern;
    if (!compilePattern(request.pattern, request.letters, pattern)) return kExitError;
    if (request.matchLimit >= 0) olksRegExpSetMatchLimit(static_cast<int32_t>(request.matchLimit), pattern.state());
    if (request.bytes) olksRegExpSetFormat(0, pattern.state());
    Format format;
    if (!compileFormat(request.format, format)) return kExitError;
    Replacer replacer(request, pattern, format);
    bool anyError = false;
    for (const std::string& name : request.files) {
        Input in;
        if (!in.open(name, name == "-" ? "(standard input)" : name) || !replacer.run(in)) anyError = true;
    }
    Output::standard().flush();
    if (anyError) return kExitError;
    return replacer.replacedAny() ? kExitFound : kExitNotFound;
}

}  // namespace olks
