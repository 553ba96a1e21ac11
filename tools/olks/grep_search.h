// Finds the matching lines of a block of whole lines, by the plan of the
// pattern, and hands them in order to a receiver.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "grep_pattern.h"
#include "olkch.h"

namespace olks {

// A match inside a line: offset from the line start and length.
using LineMatches = std::vector<std::pair<int32_t, int32_t>>;

class LineReceiver {
public:
    virtual ~LineReceiver() = default;
    // A matching line [start, end) (its line feed excluded), with its
    // non-empty matches when the receiver wants them.  False stops the search.
    virtual bool matched(const uint8_t* start, const uint8_t* end, const LineMatches* matches) = 0;
    // A line [start, end) whose search reached the match limit: neither
    // matching nor not matching.  False stops the search.
    virtual bool limitReached(const uint8_t* start, const uint8_t* end) = 0;
};

class LineSearcher {
public:
    // perLine forces one search per line (the reference the other plans
    // are tested against).
    LineSearcher(GrepPattern& pattern, bool wantMatches, bool perLine);

    // Searches [begin, end): whole lines, the last one ending at end or at
    // the line feed before it.  Returns false when the receiver stopped it.
    bool search(const uint8_t* begin, const uint8_t* end, LineReceiver& receiver);

private:
    enum class Found { Nothing, Match, Limit };
    // A search of one line alone, or of many lines at once.
    enum class Scope { Line, Block };
    // What the search of a stretch of lines came to: where to go on and how
    // far the next stretch reaches.
    enum class Outcome { Nothing, Matched, Limit, Stopped };
    struct Step {
        Outcome outcome;
        const uint8_t* next;
        size_t window;
    };

    const uint8_t* stretch(const uint8_t* from, const uint8_t* end, size_t window) const;
    Step firstMatchIn(const uint8_t* begin, const uint8_t* end, LineReceiver& receiver);
    Step everyMatchIn(const uint8_t* begin, const uint8_t* end, LineReceiver& receiver);
    bool searchEachLine(const uint8_t* begin, const uint8_t* end, LineReceiver& receiver);
    bool searchLine(const uint8_t* start, const uint8_t* end, LineReceiver& receiver, bool knownMatch);
    Found findFirst(const uint8_t* begin, const uint8_t* end, Scope scope, const uint8_t*& at);
    bool listMatches(const uint8_t* start, const uint8_t* end, Scope scope, int32_t& count);
    void learnSlotCount(const uint8_t* start, const uint8_t* end, Scope scope);

    GrepPattern& pattern_;
    bool wantMatches_;
    LinePlan plan_;
    Format noText_;
    std::vector<OlkMatchSpan> spans_;
    int32_t slotCount_ = 0;  // spans per match of the global search, once known
    LineMatches matches_;
};

}  // namespace olks
