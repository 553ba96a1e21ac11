// The C++ layer's searches against one whole-subject search of the C
// interface: the lazy range (also with batches of four matches), a search
// from an offset, and escape().  Any difference aborts.
//
// Input layout: byte 0 option bits (s m i x as in option_letters.h; bit 5
// byte format; bit 6 small batches), byte 1 and 2 offsets for find(from),
// then the pattern up to the first zero byte, then the subject.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "cpp/cpp_regex_reference.h"
#include "olkch.hpp"
#include "option_letters.h"

namespace {

using olk_test::Spans;

// Entry 0 is the whole match and the rest are its groups. A group that took no part becomes (-1,
// -1), which keeps it distinct from a group that matched empty text.
Spans spansOf(const olk::Match& m) {
    Spans spans;
    for (size_t i = 0; i < m.size(); ++i)
        spans.emplace_back(m.matched(i) ? static_cast<int64_t>(m.position(i)) : -1,
                           m.matched(i) ? static_cast<int64_t>(m.length(i)) : -1);
    return spans;
}

// The value of at is a match index when checkRange calls and a byte offset when checkFindFrom
// does.
[[noreturn]] void differ(const char* what, const std::string& pattern, size_t at) {
    std::fprintf(stderr, "%s differs for pattern '%s' at %zu\n", what, pattern.c_str(), at);
    std::abort();
}

void checkRange(const olk::Regex& re, const std::string& pattern, const std::string& letters,
                std::string_view subject, int32_t format) {
    const auto slots = static_cast<int32_t>(re.groupCount() + 1);
    const auto expected = olk_test::globalMatches(pattern, letters, subject, slots, format);
    if (!expected) return;
    size_t k = 0;
    try {
        for (const olk::Match& m : re.matchesIn(subject)) {
            // The size test comes first, so that a surplus match is reported before it can index
            // past the reference list.
            if (k >= expected->size() || spansOf(m) != (*expected)[k]) differ("matchesIn", pattern, k);
            ++k;
        }
    } catch (const olk::Error&) {
        return;  // the match limit, in a batch the whole search did not reach
    }
    // The loop catches a surplus or altered match; this catches a range that ends early.
    if (k != expected->size()) differ("matchesIn (count)", pattern, k);
}

void checkFindFrom(const olk::Regex& re, const std::string& pattern, const std::string& letters,
                   std::string_view subject, int32_t format, size_t from) {
    const auto slots = static_cast<int32_t>(re.groupCount() + 1);
    // With two groups slots is 3, so a pattern containing \3 is left out. The test is on plain
    // text, so \30 is left out as well.
    if (pattern.find("\\" + std::to_string(slots)) != std::string::npos) return;  // would name the marker group
    // The empty pattern matches wherever a match may start, so its positions are the offsets
    // find() is tested from; any other offset is skipped below.
    const auto boundaries = olk_test::matchesAtEveryStart("", "", subject, 1, format);
    const auto starts = olk_test::matchesAtEveryStart(pattern, letters, subject, slots, format);
    if (!boundaries || !starts) return;
    bool atBoundary = false;
    for (const Spans& b : *boundaries) atBoundary |= static_cast<size_t>(b[0].first) == from;
    if (!atBoundary) return;
    std::optional<olk::Match> found;
    try {
        found = re.find(subject, from);
    } catch (const olk::Error& e) {
        if (e.status() == olk::Status::BadArg && pattern.find("(?<") != std::string::npos) return;
        if (e.status() == olk::Status::MatchLimit) return;
        differ("find(from) threw", pattern, from);
    }
    const Spans* expected = nullptr;
    // Takes the first entry at or after from, so the list has to ascend: starts 0, 2 and 5 with
    // from 3 give 5.
    for (const Spans& s : *starts)
        if (s[0].first >= static_cast<int64_t>(from)) {
            expected = &s;
            break;
        }
    // Must precede the span comparison: it ends the run when only one side has a match, so
    // expected is not null where it is dereferenced.
    if (found.has_value() != (expected != nullptr)) differ("find(from)", pattern, from);
    if (found && spansOf(*found) != *expected) differ("find(from) spans", pattern, from);
}

std::string withSmallBatches(const std::string& pattern) {
    // The group keeps the pattern's alternatives together, and \E ends a \Q left open, which would
    // otherwise take the closing bracket as literal text. The empty groups come last, so existing
    // group numbers hold; a pattern without groups then needs 256 slots a match.
    std::string wrapped = "(?:" + pattern + "\\E)";
    for (int i = 0; i < 255; ++i) wrapped += "()";
    return wrapped;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 4 || size > 600) return 0;
    const auto* end = static_cast<const uint8_t*>(std::memchr(data + 3, 0, size - 3));
    if (end == nullptr) return 0;
    std::string pattern(reinterpret_cast<const char*>(data + 3), static_cast<size_t>(end - (data + 3)));
    const std::string_view subject(reinterpret_cast<const char*>(end + 1), size - static_cast<size_t>(end + 1 - data));
    char letterBuffer[8];
    const std::string letters = olkfuzz::optionLetters(data[0] & 0x0F, letterBuffer);
    const int32_t format = (data[0] & 0x20) ? 0 : 1;
    if (data[0] & 0x40) pattern = withSmallBatches(pattern);

    olk::Status status = olk::Status::Ok;
    int32_t offset = -1;
    std::optional<olk::Regex> re = olk::Regex::tryCompile(pattern, std::string_view(letters), status, offset);
    if (!re) return 0;
    if (format == 0) re->setTextFormat(false);
    checkRange(*re, pattern, letters, subject, format);
    // The remainder by size + 1 lies in 0 to size, so a search from the very end is tried too:
    // byte 25 with a 10-byte subject gives 25 % 11 = 3.
    checkFindFrom(*re, pattern, letters, subject, format, data[1] % (subject.size() + 1));
    checkFindFrom(*re, pattern, letters, subject, format, data[2] % (subject.size() + 1));

    if (subject.size() <= 64) {
        // Compiled under the same options, so the escaped text must also hold under x, where bare
        // white space would be ignored.
        const olk::Regex literal(olk::escape(subject), std::string_view(letters));
        if (!literal.fullMatch(subject)) differ("escape", std::string(subject), 0);
    }
    return 0;
}
