// Compiled patterns and formats in owned memory, and spans as offsets, for
// the search and replacement tests.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "olkch.h"
#include "support/guarded_buffer.h"
#include "pattern/pattern_state.h"
#include "pattern/search/search.h"

namespace olktest {

// Owns the memory a program is compiled into, so the pointer from state() is good only while this
// object lives. The constructor does not report a failed compile; a test that depends on success
// has to check status() itself.
class CompiledPattern {
public:
    CompiledPattern(const char* pattern, const char* options) {
        int32_t size = 0;
        olksRegExpGetSize(pattern, &size);
        // Whole 8-byte words keep the block aligned for the state laid over it. The division
        // rounds down and the added word covers the remainder: size 20 gives 3 words, or 24 bytes,
        // and size 0 still gives one word, so data() points at real storage.
        storage_.assign(static_cast<size_t>(size) / 8 + 1, 0);
        int32_t errorOffset = 0;
        status_ = olksRegExpInit(pattern, options, state(), &errorOffset);
    }
    OlkPatternState* state() { return reinterpret_cast<OlkPatternState*>(storage_.data()); }
    OlkResult status() const { return status_; }

private:
    std::vector<uint64_t> storage_;
    OlkResult status_;
};

class CompiledFormat {
public:
    // A std::string cannot hold a null pointer, so isNull_ remembers that the caller passed one.
    // textPointer() then hands the library null again instead of an empty string, which keeps the
    // two cases apart in tests.
    explicit CompiledFormat(const char* text) : text_(text == nullptr ? "" : text), isNull_(text == nullptr) {
        int32_t size = 0;
        olksRegExpReplaceGetSize(textPointer(), &size);
        storage_.assign(static_cast<size_t>(size) / 8 + 1, 0);
        status_ = olksRegExpReplaceInit(textPointer(), format());
    }
    OlkReplaceFormat* format() { return reinterpret_cast<OlkReplaceFormat*>(storage_.data()); }
    OlkResult status() const { return status_; }

private:
    const char* textPointer() const { return isNull_ ? nullptr : text_.c_str(); }
    std::string text_;
    bool isNull_;
    std::vector<uint64_t> storage_;
    OlkResult status_;
};

// A span as an offset into its subject; offset -1 for a group that did not take part.
struct Span {
    int32_t offset;
    int32_t length;
    bool operator==(const Span&) const = default;
};
inline std::ostream& operator<<(std::ostream& os, const Span& s) { return os << "{" << s.offset << "," << s.length << "}"; }

// The spans must point into the buffer that starts at `subject`, because the offset is a pointer
// difference: a span at subject + 4 with length 3 becomes {4,3}. A null pointer becomes offset -1
// and keeps its reported length, so a difference there still shows in comparisons.
inline std::vector<Span> spansAsOffsets(const uint8_t* subject, const OlkMatchSpan* spans, int32_t count) {
    std::vector<Span> out;
    for (int32_t i = 0; i < count; ++i)
        out.push_back(spans[i].ptr == nullptr ? Span{-1, spans[i].len}
                                              : Span{static_cast<int32_t>(spans[i].ptr - subject), spans[i].len});
    return out;
}

inline const uint8_t* bytesOf(const std::string& s) { return reinterpret_cast<const uint8_t*>(s.data()); }

// Equality covers the status as well as the spans, so two searches that list the same spans but
// end with different statuses count as different.
struct FindResult {
    OlkResult status;
    std::vector<Span> spans;
    bool operator==(const FindResult&) const = default;
};
inline std::ostream& operator<<(std::ostream& os, const FindResult& r) {
    os << "status " << r.status << " spans";
    for (const Span& s : r.spans) os << " " << s;
    return os;
}

inline FindResult findAll(OlkPatternState* state, const std::string& subject, int32_t capacity) {
    // At least one element is allocated so that data() has storage behind it even for capacity 0;
    // the search is still told the real capacity through `count`.
    std::vector<OlkMatchSpan> spans(static_cast<size_t>(capacity > 0 ? capacity : 1));
    int32_t count = capacity;
    const OlkResult status =
        olksRegExpFind_8u(bytesOf(subject), static_cast<int32_t>(subject.size()), state, spans.data(), &count);
    // After a negative status the spans and count are not read, so two failed searches compare
    // equal when their statuses do.
    if (status < 0) return FindResult{status, {}};
    return FindResult{status, spansAsOffsets(bytesOf(subject), spans.data(), count)};
}

// The plans a search may follow: the one stored at compile time, one made
// again from the program at search time, and none (every prefilter off).
inline constexpr olk::PlanSource kPlanSources[] = {olk::PlanSource::Stored, olk::PlanSource::MadeNow,
                                                   olk::PlanSource::NoPrefilters};

inline const char* planSourceName(olk::PlanSource source) {
    switch (source) {
        case olk::PlanSource::Stored: return "stored plan";
        case olk::PlanSource::MadeNow: return "plan made at search time";
        case olk::PlanSource::NoPrefilters: return "no prefilters";
    }
    return "?";
}

// Does what findAll does, but calls the internal search entry instead of the public one, which
// lets the caller choose the plan. Comparing its results across kPlanSources shows whether
// prefilters change what is found.
inline FindResult findWith(OlkPatternState* state, const std::string& subject, int32_t capacity,
                           olk::PlanSource source) {
    std::vector<OlkMatchSpan> spans(static_cast<size_t>(capacity > 0 ? capacity : 1));
    int32_t count = capacity;
    const uint8_t* text = bytesOf(subject);
    const OlkResult status = olk::searchPatternWith(text, static_cast<int32_t>(subject.size()), state, spans.data(),
                                                    &count, olk::GlobalSpans::GroupsOnly, source);
    if (status < 0) return FindResult{status, {}};
    return FindResult{status, spansAsOffsets(text, spans.data(), count)};
}

}  // namespace olktest
