// References for the C++ layer's searches, built straight on the C
// interface with one whole-subject search each.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "olkch.h"

namespace olk_test {

// (position, length) of a span; (-1, -1) for a group that took no part.
using Span = std::pair<int64_t, int64_t>;
using Spans = std::vector<Span>;

// A compiled pattern in owned memory; compiles() tells whether it did.
class CPattern {
public:
    CPattern(const std::string& pattern, const std::string& letters, int32_t textFormat = 1) {
        int32_t size = 0;
        olksRegExpGetSize(pattern.c_str(), &size);
        memory_.resize(static_cast<size_t>(size));
        int32_t offset = -1;
        ok_ = olksRegExpInit(pattern.c_str(), letters.c_str(), state(), &offset) >= 0 &&
              olksRegExpSetFormat(textFormat, state()) >= 0;
    }
    bool compiles() const { return ok_; }
    OlkPatternState* state() { return reinterpret_cast<OlkPatternState*>(memory_.data()); }

private:
    std::vector<unsigned char> memory_;
    bool ok_ = false;
};

inline Span spanIn(std::string_view subject, const OlkMatchSpan& s) {
    if (s.len < 0) return {-1, -1};
    return {s.ptr - reinterpret_cast<const uint8_t*>(subject.data()), s.len};
}

// Every match of one global search of the whole subject, every slot of
// each (the whole match first): the replacement reports them so.  nullopt
// when the search fails (the match limit).
inline std::optional<std::vector<Spans>> globalMatches(const std::string& pattern, const std::string& letters,
                                                       std::string_view subject, int32_t slots,
                                                       int32_t textFormat = 1) {
    CPattern re(pattern, letters + "g", textFormat);
    if (!re.compiles()) return std::nullopt;
    std::vector<Spans> all;
    if (subject.empty()) {
        CPattern single(pattern, letters, textFormat);
        std::vector<OlkMatchSpan> spans(static_cast<size_t>(slots));
        int32_t count = slots;
        if (olksRegExpFind_8u(reinterpret_cast<const uint8_t*>(""), 0, single.state(), spans.data(), &count) < 0)
            return std::nullopt;
        if (count > 0) {
            Spans one;
            for (int32_t i = 0; i < count; ++i) one.push_back(spanIn("", spans[static_cast<size_t>(i)]));
            all.push_back(one);
        }
        return all;
    }
    alignas(8) unsigned char formatMemory[OLK_REPLACE_FORMAT_SIZE(0)];
    auto* noItems = reinterpret_cast<OlkReplaceFormat*>(formatMemory);
    olksRegExpReplaceInit("", noItems);
    std::vector<OlkMatchSpan> spans(static_cast<size_t>(slots) * (subject.size() + 2) * 2);
    int32_t consumed = static_cast<int32_t>(subject.size()), written = 1, count = static_cast<int32_t>(spans.size());
    uint8_t scratch;
    if (olksRegExpReplace_8u(reinterpret_cast<const uint8_t*>(subject.data()), &consumed, &scratch, &written,
                             spans.data(), &count, re.state(), noItems) < 0)
        return std::nullopt;
    for (int32_t m = 0; m + slots <= count; m += slots) {
        Spans one;
        for (int32_t i = 0; i < slots; ++i) one.push_back(spanIn(subject, spans[static_cast<size_t>(m + i)]));
        all.push_back(one);
    }
    return all;
}

// Every place of the subject where the pattern can start a match, with that
// match: one global search of "(?=(?:P)())", whose empty matches stand at
// each such place with the lookahead's groups, the last of them marking
// where the match ends.  The whole subject is the context of each.
inline std::optional<std::vector<Spans>> matchesAtEveryStart(const std::string& pattern, const std::string& letters,
                                                             std::string_view subject, int32_t slots,
                                                             int32_t textFormat = 1) {
    // "\\E" ends a quote the pattern leaves open, the newline a comment.
    std::optional<std::vector<Spans>> marks =
        globalMatches("(?=(?:" + pattern + "\\E)())", letters, subject, slots + 1, textFormat);
    if (!marks) marks = globalMatches("(?=(?:" + pattern + "\n\\E)())", letters, subject, slots + 1, textFormat);
    if (!marks) return std::nullopt;
    std::vector<Spans> all;
    for (const Spans& mark : *marks) {
        Spans one = mark;
        one[0].second = mark.back().first - mark[0].first;  // the whole match runs to the end marker
        one.pop_back();
        all.push_back(one);
    }
    return all;
}

}  // namespace olk_test
