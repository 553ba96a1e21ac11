/*
 * Holds the pattern table and cuts the subjects of each mode out of one generated text. The text
 * is built on first use and then kept, and the subjects are views into it, so it must never be
 * changed or moved. The first call of regexSubjects builds the sets of all modes, whichever one is
 * asked for; later calls only pick one.
 */
#include "bench_regex_cases.h"

#include "bench_regex_corpus.h"

namespace bench {
namespace {

constexpr size_t kCorpusBytes = 4 << 20;
constexpr size_t kShortSubjects = 4096;

// UTF-8 continuation bytes have the form 10xxxxxx: 0xBB & 0xC0 is 0x80, while the lead byte 0xCE
// gives 0xC0.
bool isContinuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

RegexSubjects lines() {
    RegexSubjects s{{}, 0};
    std::string_view text = regexCorpus();
    while (!text.empty()) {
        const size_t end = text.find('\n');
        const std::string_view line = text.substr(0, end);
        s.items.push_back(line);
        s.bytes += line.size();
        // Without a final line feed, end is npos and end + 1 would wrap to 0, so the loop would
        // never finish; the rest is removed instead.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    }
    return s;
}

RegexSubjects shortSubjects(size_t length) {
    RegexSubjects s{{}, 0};
    const std::string& text = regexCorpus();
    // Taking length off first keeps start + length inside the text for each i. A text of 4,194,304
    // bytes and length 16 give a step of 1023.
    const size_t step = (text.size() - length) / kShortSubjects;
    for (size_t i = 0; i < kShortSubjects; ++i) {
        size_t start = i * step;
        while (isContinuation(text[start])) ++start;
        // The start moved forward to a character boundary and the end moves back to one, so a
        // subject is never longer than length. If the cut falls on the second byte of a two-byte
        // letter, 16 bytes become 15.
        size_t end = start + length;
        while (end > start && end < text.size() && isContinuation(text[end])) --end;
        s.items.emplace_back(text.data() + start, end - start);
        s.bytes += end - start;
    }
    return s;
}

}  // namespace

// The PCRE2 and RE2 engines spell the replacement "<$&>" as constants in their own syntax, so
// changing it here means changing it there too.
const RegexCase kRegexCases[] = {
    {"email", "[\\w\\.+-]+@[\\w\\.-]+\\.[\\w\\.-]+", false, false, false, false, nullptr},
    {"uri", "[\\w]+://[^/\\s?#]+[^\\s?#]+(?:\\?[^\\s#]*)?(?:#[^\\s]*)?", false, false, false, false, nullptr},
    {"ipv4",
     "(?:(?:25[0-5]|2[0-4][0-9]|[01]?[0-9][0-9]?)\\.){3}(?:25[0-5]|2[0-4][0-9]|[01]?[0-9][0-9]?)", false, false,
     false, false, nullptr},
    {"date", "[0-9]{4}-[0-9]{2}-[0-9]{2}", false, false, false, false, nullptr},
    {"letters3", "[a-z]{3}", false, false, false, false, nullptr},
    {"literal", "Sherlock", false, false, false, true, nullptr},
    {"literal_i", "sherlock", true, false, false, true, nullptr},
    {"literal2_i", "sherlock holmes", true, false, false, true, nullptr},
    {"alternation", "Sherlock|Holmes|Watson|letter", false, false, false, true, nullptr},
    {"names", "Sherlock|Holmes|Watson|Irene|Adler", false, false, false, true, nullptr},
    {"words", "the|and|of|to|in", false, false, false, true, nullptr},
    {"suffix", "[a-z]+ing", false, false, false, false, nullptr},
    {"error_line", ".*error.*", false, false, false, false, nullptr},
    {"backref", "\\b(\\w+) \\1\\b", false, false, true, false, nullptr},
    {"greek", "\\p{Greek}+", false, true, false, false, nullptr},
    {"replace", "[\\w\\.+-]+@[\\w\\.-]+\\.[\\w\\.-]+", false, false, false, false, "<$&>"},
};
// Counted here because the header declares the array without a size, so sizeof cannot be used
// elsewhere.
const size_t kRegexCaseCount = sizeof kRegexCases / sizeof kRegexCases[0];

const char* regexFamily(RegexMode mode) {
    switch (mode) {
        case RegexMode::WholeText: return "Regex";
        case RegexMode::PerLine: return "RegexLine";
        case RegexMode::Short16: return "RegexShort16";
        case RegexMode::Short32: return "RegexShort32";
        case RegexMode::Short100: return "RegexShort100";
    }
    return "?";
}

const std::string& regexCorpus() {
    static const std::string text = makeRegexCorpus(kCorpusBytes);
    return text;
}

const RegexSubjects& regexSubjects(RegexMode mode) {
    static const RegexSubjects whole{{regexCorpus()}, regexCorpus().size()};
    static const RegexSubjects perLine = lines();
    static const RegexSubjects short16 = shortSubjects(16), short32 = shortSubjects(32), short100 = shortSubjects(100);
    switch (mode) {
        case RegexMode::WholeText: return whole;
        case RegexMode::PerLine: return perLine;
        case RegexMode::Short16: return short16;
        case RegexMode::Short32: return short32;
        case RegexMode::Short100: return short100;
    }
    return whole;
}

}  // namespace bench
