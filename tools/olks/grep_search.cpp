#include "grep_search.h"

#include <cstring>

namespace olks {
namespace {

constexpr int32_t kMaxSlots = 1001;  // whole match plus the most groups a pattern may have
constexpr size_t kLargestSpanArray = size_t{1} << 24;
// A whole-buffer search covers a stretch of lines: about twice as far as
// the last match was from where its search began, at least
// kShortestWindow bytes, and twice as far as the last stretch after a
// stretch without a match.  A search costs more than the text before its
// match: the required-literal cut scans back from the end of what it is
// given, so searches that each find a match early in a long stretch would
// scan the same tail again and again.
constexpr size_t kFirstWindow = size_t{16} << 10;
constexpr size_t kShortestWindow = 1024;

const uint8_t kEmpty[1] = {0};

// The line feed ending the line at p, or end.
const uint8_t* lineEnd(const uint8_t* p, const uint8_t* end) {
    const void* nl = p < end ? std::memchr(p, '\n', static_cast<size_t>(end - p)) : nullptr;
    return nl != nullptr ? static_cast<const uint8_t*>(nl) : end;
}

// The start of the line after the one holding p, or end.
const uint8_t* nextLine(const uint8_t* p, const uint8_t* end) {
    const uint8_t* nl = lineEnd(p, end);
    return nl < end ? nl + 1 : end;
}

const uint8_t* lineStart(const uint8_t* from, const uint8_t* p) {
    const void* nl = p > from ? memrchr(from, '\n', static_cast<size_t>(p - from)) : nullptr;
    return nl != nullptr ? static_cast<const uint8_t*>(nl) + 1 : from;
}

int32_t lengthOf(const uint8_t* begin, const uint8_t* end) { return static_cast<int32_t>(end - begin); }

}  // namespace

LineSearcher::LineSearcher(GrepPattern& pattern, bool wantMatches, bool perLine)
    : pattern_(pattern), wantMatches_(wantMatches), plan_(perLine ? LinePlan::PerLine : pattern.plan) {
    spans_.resize(kMaxSlots);
    static const std::string kNoText;
    compileFormat(kNoText, noText_);
}

bool LineSearcher::search(const uint8_t* begin, const uint8_t* end, LineReceiver& receiver) {
    if (pattern_.matchesNothing) return true;
    if (plan_ == LinePlan::PerLine) return searchEachLine(begin, end, receiver);
    if (wantMatches_ && plan_ == LinePlan::WholeBuffer) return searchForAll(begin, end, receiver);
    size_t window = kFirstWindow;
    for (const uint8_t* from = begin; from < end;) {
        const uint8_t* stretchEnd = stretch(from, end, window);
        const uint8_t* at = nullptr;
        const Found found = findFirst(from, stretchEnd, at);
        // A match right after the stretch's last line feed is at the end of
        // its text, where the line that follows does not begin.
        if (found == Found::Nothing || (found == Found::Match && at == stretchEnd && stretchEnd[-1] == '\n')) {
            from = stretchEnd;
            window *= 2;
            continue;
        }
        if (found == Found::Limit) {
            if (!searchAfterLimit(from, stretchEnd, receiver)) return false;
            from = stretchEnd;
            continue;
        }
        // The next stretch reaches about twice as far as this match was.
        window = 2 * static_cast<size_t>(at - from) + kShortestWindow;
        const uint8_t* stop = lineEnd(at, stretchEnd);
        if (!searchLine(lineStart(from, at), stop, receiver, plan_ == LinePlan::WholeBuffer)) return false;
        from = stop < end ? stop + 1 : end;
    }
    return true;
}

// The lines from `from` up to the line end after about `window` bytes.
const uint8_t* LineSearcher::stretch(const uint8_t* from, const uint8_t* end, size_t window) const {
    return static_cast<size_t>(end - from) <= window ? end : nextLine(from + window - 1, end);
}

// The lines of [begin, end) after a search of them reached the match
// limit: they are split in halves until the line concerned is searched
// alone, which decides it as the reference does.
bool LineSearcher::searchAfterLimit(const uint8_t* begin, const uint8_t* end, LineReceiver& receiver) {
    for (const uint8_t* from = begin; from < end;) {
        const uint8_t* at = nullptr;
        const Found found = findFirst(from, end, at);
        if (found == Found::Nothing) return true;
        if (found == Found::Limit) {
            const uint8_t* second = nextLine(from + (end - from) / 2, end);
            if (second == end) second = nextLine(from, end);
            if (second == end) return searchLine(from, lineEnd(from, end), receiver, false);
            return searchAfterLimit(from, second, receiver) && searchAfterLimit(second, end, receiver);
        }
        if (at == end && end[-1] == '\n') return true;
        const uint8_t* stop = lineEnd(at, end);
        if (!searchLine(lineStart(from, at), stop, receiver, plan_ == LinePlan::WholeBuffer)) return false;
        from = stop < end ? stop + 1 : end;
    }
    return true;
}

// Stretches of doubling length searched for every match, each from the
// first matching line on.
bool LineSearcher::searchForAll(const uint8_t* begin, const uint8_t* end, LineReceiver& receiver) {
    size_t window = kFirstWindow;
    for (const uint8_t* from = begin; from < end;) {
        const uint8_t* stretchEnd = stretch(from, end, window);
        bool foundAny = false;
        if (!searchWindowForAll(from, stretchEnd, receiver, foundAny)) return false;
        window = foundAny ? kFirstWindow : window * 2;
        from = stretchEnd;
    }
    return true;
}

// The lines of [begin, end) with all their matches, by one global search
// from the first matching line: where no match can reach a line end, the
// matches of a line are those of the line searched alone.
bool LineSearcher::searchWindowForAll(const uint8_t* begin, const uint8_t* end, LineReceiver& receiver,
                                      bool& foundAny) {
    const uint8_t* at = nullptr;
    const Found found = findFirst(begin, end, at);
    if (found == Found::Nothing) return true;
    const uint8_t* from = lineStart(begin, at);
    int32_t count = 0;
    if (found == Found::Limit || !listMatches(from, end, count)) {
        const uint8_t* second = nextLine(begin + (end - begin) / 2, end);
        if (second == end) second = nextLine(begin, end);
        if (second == end) return searchLine(begin, lineEnd(begin, end), receiver, false);
        return searchWindowForAll(begin, second, receiver, foundAny) &&
               searchWindowForAll(second, end, receiver, foundAny);
    }
    foundAny = true;
    const uint8_t* start = nullptr;
    const uint8_t* stop = nullptr;
    matches_.clear();
    for (int32_t i = 0; i < count; i += slotCount_) {
        const uint8_t* p = spans_[i].ptr;
        if (p == end && end[-1] == '\n') break;  // after the last line feed: in no line
        if (start == nullptr || p > stop) {
            if (start != nullptr && !receiver.matched(start, stop, &matches_)) return false;
            matches_.clear();
            start = lineStart(stop == nullptr ? from : stop + 1, p);
            stop = lineEnd(p, end);
        }
        if (spans_[i].len > 0) matches_.emplace_back(static_cast<int32_t>(p - start), spans_[i].len);
    }
    return start == nullptr || receiver.matched(start, stop, &matches_);
}

bool LineSearcher::searchEachLine(const uint8_t* begin, const uint8_t* end, LineReceiver& receiver) {
    for (const uint8_t* start = begin; start < end;) {
        const uint8_t* stop = lineEnd(start, end);
        if (!searchLine(start, stop, receiver, false)) return false;
        start = stop < end ? stop + 1 : end;
    }
    return true;
}

// The line alone: searched unless known to match, then its matches listed.
bool LineSearcher::searchLine(const uint8_t* start, const uint8_t* end, LineReceiver& receiver, bool knownMatch) {
    if (!knownMatch) {
        const uint8_t* at = nullptr;
        const Found found = findFirst(start, end, at);
        if (found == Found::Limit) return receiver.limitReached(start, end);
        if (found == Found::Nothing) return true;
    }
    if (!wantMatches_) return receiver.matched(start, end, nullptr);
    int32_t count = 0;
    if (!listMatches(start, end, count)) return receiver.limitReached(start, end);
    matches_.clear();
    for (int32_t i = 0; i < count; i += slotCount_)
        if (spans_[i].len > 0) matches_.emplace_back(static_cast<int32_t>(spans_[i].ptr - start), spans_[i].len);
    return receiver.matched(start, end, &matches_);
}

// Only the whole match is asked for (the status then says the groups were
// left out).
LineSearcher::Found LineSearcher::findFirst(const uint8_t* begin, const uint8_t* end, const uint8_t*& at) {
    int32_t count = 1;
    const uint8_t* text = begin < end ? begin : kEmpty;
    const OlkResult status = olksRegExpFind_8u(text, lengthOf(begin, end), pattern_.first.state(), spans_.data(), &count);
    if (status < 0) return Found::Limit;
    if (count == 0) return Found::Nothing;
    at = spans_[0].ptr;
    return Found::Match;
}

// A match returns every slot the pattern has when there is room, which
// tells how many spans each match of the global search takes.
void LineSearcher::learnSlotCount(const uint8_t* start, const uint8_t* end) {
    int32_t count = kMaxSlots;
    const uint8_t* text = start < end ? start : kEmpty;
    olksRegExpFind_8u(text, lengthOf(start, end), pattern_.first.state(), spans_.data(), &count);
    if (count > 0) slotCount_ = count;
}

// Every match of [start, end) into spans_, its whole match first in each
// group of slotCount spans: the global replacement reports them so.  The
// text is searched whole (a later start would hide the text before it from
// look-behind and "\b"), with a larger span array until all fit.  False
// when the search reached the match limit.
bool LineSearcher::listMatches(const uint8_t* start, const uint8_t* end, int32_t& count) {
    count = 0;
    if (end == start) return true;  // the replacement refuses an empty text; matches there are empty
    if (slotCount_ == 0) learnSlotCount(start, end);
    for (;;) {
        int32_t consumed = lengthOf(start, end);
        uint8_t scratch;
        int32_t written = 1;
        count = static_cast<int32_t>(spans_.size());
        const OlkResult status = olksRegExpReplace_8u(start, &consumed, &scratch, &written, spans_.data(), &count,
                                                      pattern_.every.state(), noText_.format());
        if (status < 0) return false;
        if (count < static_cast<int32_t>(spans_.size())) return true;
        if (spans_.size() >= kLargestSpanArray) return false;
        spans_.resize(spans_.size() * 2);
    }
}

}  // namespace olks
