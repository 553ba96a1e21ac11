#include "grep_search.h"

#include "lines.h"

namespace olks {
namespace {

constexpr int32_t kMaxSlots = 1001;  // whole match plus the most groups a pattern may have
constexpr size_t kLargestSpanArray = size_t{1} << 24;
// A whole-buffer search covers a stretch of lines: about twice as far as
// the last match was from where its search began, at least
// kShortestWindow bytes, twice as far as the last stretch after a stretch
// without a match, and kFirstWindow bytes after one listed whole.  A search costs more than the text before its
// match: the required-literal cut scans back from the end of what it is
// given, so searches that each find a match early in a long stretch would
// scan the same tail again and again.
constexpr size_t kFirstWindow = size_t{16} << 10;
constexpr size_t kShortestWindow = 1024;
constexpr int kLimitsBeforeLineByLine = 4;

const uint8_t kEmpty[1] = {0};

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
    size_t window = kFirstWindow;
    int limitsInARow = 0;
    for (const uint8_t* from = begin; from < end;) {
        // Where every stretch reaches the limit, each line is searched twice:
        // after a few such stretches the rest of the block is searched line
        // by line at once.
        if (limitsInARow >= kLimitsBeforeLineByLine) return searchEachLine(from, end, receiver);
        const uint8_t* stretchEnd = stretch(from, end, window);
        const Step step = wantMatches_ ? everyMatchIn(from, stretchEnd, receiver) : firstMatchIn(from, stretchEnd, receiver);
        limitsInARow = step.outcome == Outcome::Limit ? limitsInARow + 1 : 0;
        switch (step.outcome) {
            case Outcome::Stopped: return false;
            case Outcome::Nothing:
                from = stretchEnd;
                window *= 2;
                break;
            case Outcome::Limit:
                // The lines concerned are searched one by one, as the
                // reference does; limits tend to come together, so the next
                // stretch is short.
                if (!searchEachLine(from, stretchEnd, receiver)) return false;
                from = stretchEnd;
                window = kShortestWindow;
                break;
            case Outcome::Matched:
                from = step.next;
                window = step.window;
                break;
        }
    }
    return true;
}

// The lines from `from` up to the line end after about `window` bytes.
const uint8_t* LineSearcher::stretch(const uint8_t* from, const uint8_t* end, size_t window) const {
    return static_cast<size_t>(end - from) <= window ? end : nextLine(from + window - 1, end);
}

// The first matching line of [begin, end), searched at once.
LineSearcher::Step LineSearcher::firstMatchIn(const uint8_t* begin, const uint8_t* end, LineReceiver& receiver) {
    const uint8_t* at = nullptr;
    const Found found = findFirst(begin, end, Scope::Block, at);
    if (found == Found::Limit) return Step{Outcome::Limit, nullptr, 0};
    // A match right after the stretch's last line feed is at the end of its
    // text, where the line that follows does not begin.
    if (found == Found::Nothing || (at == end && end[-1] == '\n')) return Step{Outcome::Nothing, nullptr, 0};
    const uint8_t* stop = lineEnd(at, end);
    if (!searchLine(lineStart(begin, at), stop, receiver, true)) return Step{Outcome::Stopped, nullptr, 0};
    // The next stretch reaches about twice as far as this match was.
    return Step{Outcome::Matched, stop < end ? stop + 1 : end, 2 * static_cast<size_t>(at - begin) + kShortestWindow};
}

// The matching lines of [begin, end) with all their matches, by one global
// search from the first matching line: where no match can reach a line end,
// the matches of a line are those of the line searched alone.
LineSearcher::Step LineSearcher::everyMatchIn(const uint8_t* begin, const uint8_t* end, LineReceiver& receiver) {
    const uint8_t* at = nullptr;
    const Found found = findFirst(begin, end, Scope::Block, at);
    if (found == Found::Nothing) return Step{Outcome::Nothing, nullptr, 0};
    const uint8_t* from = lineStart(begin, at);
    int32_t count = 0;
    if (found == Found::Limit || !listMatches(from, end, Scope::Block, count)) return Step{Outcome::Limit, nullptr, 0};
    const Step done{Outcome::Matched, end, kFirstWindow};
    const Step stopped{Outcome::Stopped, nullptr, 0};
    const uint8_t* start = nullptr;
    const uint8_t* stop = nullptr;
    matches_.clear();
    for (int32_t i = 0; i < count; i += slotCount_) {
        const uint8_t* p = spans_[i].ptr;
        if (p == end && end[-1] == '\n') break;  // after the last line feed: in no line
        if (start == nullptr || p > stop) {
            if (start != nullptr && !receiver.matched(start, stop, &matches_)) return stopped;
            matches_.clear();
            start = lineStart(stop == nullptr ? from : stop + 1, p);
            stop = lineEnd(p, end);
        }
        if (spans_[i].len > 0) matches_.emplace_back(static_cast<int32_t>(p - start), spans_[i].len);
    }
    return start == nullptr || receiver.matched(start, stop, &matches_) ? done : stopped;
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
        const Found found = findFirst(start, end, Scope::Line, at);
        if (found == Found::Limit) return receiver.limitReached(start, end);
        if (found == Found::Nothing) return true;
    }
    if (!wantMatches_) return receiver.matched(start, end, nullptr);
    int32_t count = 0;
    if (!listMatches(start, end, Scope::Line, count)) return receiver.limitReached(start, end);
    matches_.clear();
    for (int32_t i = 0; i < count; i += slotCount_)
        if (spans_[i].len > 0) matches_.emplace_back(static_cast<int32_t>(spans_[i].ptr - start), spans_[i].len);
    return receiver.matched(start, end, &matches_);
}

// Only the whole match is asked for (the status then says the groups were
// left out).
LineSearcher::Found LineSearcher::findFirst(const uint8_t* begin, const uint8_t* end, Scope scope, const uint8_t*& at) {
    int32_t count = 1;
    const uint8_t* text = begin < end ? begin : kEmpty;
    OlkPatternState* state = scope == Scope::Line ? pattern_.lineState() : pattern_.blockState();
    const OlkResult status = olksRegExpFind_8u(text, lengthOf(begin, end), state, spans_.data(), &count);
    if (status < 0) return Found::Limit;
    if (count == 0) return Found::Nothing;
    at = spans_[0].ptr;
    return Found::Match;
}

// A match returns every slot the pattern has when there is room, which
// tells how many spans each match of the global search takes.
void LineSearcher::learnSlotCount(const uint8_t* start, const uint8_t* end, Scope scope) {
    int32_t count = kMaxSlots;
    const uint8_t* text = start < end ? start : kEmpty;
    OlkPatternState* state = scope == Scope::Line ? pattern_.lineState() : pattern_.blockState();
    olksRegExpFind_8u(text, lengthOf(start, end), state, spans_.data(), &count);
    if (count > 0) slotCount_ = count;
}

// Every match of [start, end) into spans_, its whole match first in each
// group of slotCount spans: the global replacement reports them so.  The
// text is searched whole (a later start would hide the text before it from
// look-behind and "\b"), with a larger span array until all fit.  False
// when the search reached the match limit.
bool LineSearcher::listMatches(const uint8_t* start, const uint8_t* end, Scope scope, int32_t& count) {
    count = 0;
    if (end == start) return true;  // the replacement refuses an empty text; matches there are empty
    if (slotCount_ == 0) learnSlotCount(start, end, scope);
    OlkPatternState* every = scope == Scope::Line ? pattern_.lineEveryState() : pattern_.blockEveryState();
    for (;;) {
        int32_t consumed = lengthOf(start, end);
        uint8_t scratch;
        int32_t written = 1;
        count = static_cast<int32_t>(spans_.size());
        const OlkResult status = olksRegExpReplace_8u(start, &consumed, &scratch, &written, spans_.data(), &count,
                                                      every, noText_.format());
        if (status < 0) return false;
        if (count < static_cast<int32_t>(spans_.size())) return true;
        if (spans_.size() >= kLargestSpanArray) return false;
        spans_.resize(spans_.size() * 2);
    }
}

}  // namespace olks
