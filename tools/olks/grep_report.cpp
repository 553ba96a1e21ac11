/*
 * Turns the matching lines a searcher hands over in file order into grep output. matched() and
 * limitReached() first pass the gap since next_ to otherLines(), which selects those lines under
 * -v and otherwise offers them as after-context; selectLine() then counts, prints or stops
 * according to the mode. Positions are file offsets, so setBuffer() may move the text between
 * blocks as long as the bytes from keepFrom() onwards stay available. A false result travels back
 * to the searcher and stops it, and finishFile() prints what depends on the total.
 */
#include "grep_report.h"

#include "lines.h"

namespace olks {
namespace {

const char kMatchColor[] = "\x1b[01;31m";
const char kColorEnd[] = "\x1b[m";

}  // namespace

// The settings and the shared state are held by reference and must outlive the report; the name is
// copied.
FileReport::FileReport(const ReportSettings& settings, ReportShared& shared, const std::string& name, bool showName)
    : settings_(settings), shared_(shared), out_(Output::standard()), name_(name), showName_(showName) {}

void FileReport::setBuffer(const uint8_t* data, long long base) {
    data_ = data;
    base_ = base;
}

long long FileReport::lineNumberAt(long long offset) {
    if (offset >= countedTo_) {
        countedLines_ += countLineFeeds(pointerAt(countedTo_), offset - countedTo_);
        countedTo_ = offset;
        return countedLines_ + 1;
    }
    // Before-context may ask for a line already counted past, so the line feeds in between are
    // taken off: with 10 counted and 3 between, the number is 10 - 3 + 1 = 8.
    return countedLines_ - countLineFeeds(pointerAt(offset), countedTo_ - offset) + 1;
}

bool FileReport::matched(const uint8_t* start, const uint8_t* end, const LineMatches* matches) {
    if (!otherLines(pointerAt(next_), start)) return false;
    next_ = offsetOf(end) + 1;
    // Under -v a matching line is the unselected kind, so it can serve only as after-context.
    if (!settings_.invert) return selectLine(start, end, matches);
    contextLine(start, end);
    return true;
}

bool FileReport::limitReached(const uint8_t* start, const uint8_t* end) {
    if (!otherLines(pointerAt(next_), start)) return false;
    next_ = offsetOf(end) + 1;
    hitLimit_ = true;
    std::fflush(stderr);
    out_.flush();
    fail("%s:%lld: the match limit was reached; the line is skipped (--match-limit raises it)", name_.c_str(),
         lineNumberAt(offsetOf(start)));
    // The line is not selected, even under -v, but it may still fill after-context.
    contextLine(start, end);
    return true;
}

bool FileReport::finishBlock(const uint8_t* end) {
    const bool going = otherLines(pointerAt(next_), end);
    // An unterminated last line ends at end, not after a line feed.
    if (next_ > offsetOf(end)) next_ = offsetOf(end);
    if (lastSelectedEnd_ > offsetOf(end)) lastSelectedEnd_ = offsetOf(end);
    return going;
}

// Lines of [from, to) that did not match: selected under -v, else
// context at most.
bool FileReport::otherLines(const uint8_t* from, const uint8_t* to) {
    if (from >= to) return true;
    // On a stop, selectLine() has left next_ just after the last selected line, where trailing()
    // starts, so it must not move on to the end.
    if (settings_.invert && !selectEach(from, to)) return false;
    if (!settings_.invert) afterContext(from, to);
    next_ = offsetOf(to);
    return true;
}

bool FileReport::selectEach(const uint8_t* from, const uint8_t* to) {
    if (settings_.mode == ReportMode::Count) {
        // Counted at once unless the maximum count falls inside.
        const long long lines = countLineFeeds(from, to - from) + (to[-1] != '\n');
        // With a maximum of 5 and 3 selected, one more line gives 4 and is added at once. Two
        // would give 5, so the loop below walks them and lastSelectedEnd_ lands exactly on the
        // fifth.
        if (settings_.maxCount < 0 || selected_ + lines < settings_.maxCount) {
            selected_ += lines;
            lastSelectedEnd_ = offsetOf(to);
            return true;
        }
    }
    for (const uint8_t* line = from; line < to;) {
        const uint8_t* stop = lineEnd(line, to);
        if (!selectLine(line, stop, nullptr)) return false;
        line = nextLine(stop, to);
    }
    return true;
}

bool FileReport::stopWith(bool going) {
    if (!going) stoppedAtMax_ = settings_.maxCount >= 0 && selected_ >= settings_.maxCount;
    return going;
}

bool FileReport::selectLine(const uint8_t* start, const uint8_t* end, const LineMatches* matches) {
    ++selected_;
    lastSelectedEnd_ = offsetOf(end) + 1;
    next_ = lastSelectedEnd_;
    // Taken after the increment: with a maximum of 2 the second line yields false, yet it is still
    // printed before the search stops.
    const bool underMax = settings_.maxCount < 0 || selected_ < settings_.maxCount;
    switch (settings_.mode) {
        case ReportMode::Quiet: quit_ = true; return false;
        case ReportMode::FilesWithMatches: printName(settings_.nullAfterName ? '\0' : '\n'); return false;
        case ReportMode::FilesWithoutMatch: return false;
        case ReportMode::Count: return stopWith(underMax);
        case ReportMode::Lines: break;
    }
    if (binary_ && !settings_.text) {
        // Earlier output goes out first, to keep the note in order with it.
        out_.flush();
        std::fprintf(stderr, "olks: %s: binary file matches\n", name_.c_str());
        return false;
    }
    beforeContext(start);
    printLine(start, end, ':', matches);
    afterLeft_ = settings_.after;
    return stopWith(underMax);
}

void FileReport::afterContext(const uint8_t* from, const uint8_t* to) {
    // contextLine() lowers afterLeft_, which ends the loop. It is above zero only in Lines mode,
    // because selectLine() returns earlier in the others.
    for (const uint8_t* line = from; afterLeft_ > 0 && line < to;) {
        const uint8_t* stop = lineEnd(line, to);
        contextLine(line, stop);
        line = nextLine(stop, to);
    }
}

// A line that is not selected, printed while after-context is wanted.
void FileReport::contextLine(const uint8_t* start, const uint8_t* end) {
    if (afterLeft_ <= 0 || settings_.mode != ReportMode::Lines) return;
    --afterLeft_;
    printLine(start, end, '-', nullptr);
}

void FileReport::trailing(const uint8_t* end) {
    if (next_ >= offsetOf(end)) return;
    afterContext(pointerAt(next_), end);
    next_ = offsetOf(end);
}

// Up to `before` lines before start that were not printed yet and are
// still in the buffer.
void FileReport::beforeContext(const uint8_t* start) {
    if (!settings_.context) return;
    // Starting no earlier than printedTo_ keeps after-context of one match from being printed
    // again as before-context of the next; base_ is the limit of what the buffer holds.
    const uint8_t* first = linesBack(pointerAt(printedTo_ > base_ ? printedTo_ : base_), start, settings_.before);
    startGroup(offsetOf(first));
    for (const uint8_t* line = first; line < start;) {
        const uint8_t* stop = lineEnd(line, start);
        printLine(line, stop, '-', nullptr);
        line = stop + 1;
    }
}

void FileReport::startGroup(long long firstOffset) {
    // Adjoining lines have the first offset equal to printedTo_. In a new file that is still -1,
    // which no offset equals, so groups of different files are separated too.
    if (shared_.groupPrinted && firstOffset != printedTo_) out_.text("--\n");
    shared_.groupPrinted = true;
}

void FileReport::printName(char after) {
    out_.write(name_.data(), name_.size());
    out_.put(after);
}

void FileReport::printPrefix(long long lineOffset, long long byteOffset, char separator) {
    if (showName_) printName(settings_.nullAfterName ? '\0' : separator);
    if (settings_.lineNumbers) {
        out_.number(static_cast<unsigned long long>(lineNumberAt(lineOffset)));
        out_.put(separator);
    }
    if (settings_.byteOffsets) {
        out_.number(static_cast<unsigned long long>(byteOffset));
        out_.put(separator);
    }
}

void FileReport::printLine(const uint8_t* start, const uint8_t* end, char separator, const LineMatches* matches) {
    const long long lineOffset = offsetOf(start);
    printedTo_ = offsetOf(end) + 1;
    if (settings_.onlyMatching) {
        // Context lines print nothing but still join groups.
        if (matches == nullptr) return;
        for (const auto& [at, length] : *matches) {
            // The line number is that of the line, but the byte offset is that of the match.
            printPrefix(lineOffset, lineOffset + at, separator);
            if (settings_.color) out_.text(kMatchColor);
            out_.write(start + at, static_cast<size_t>(length));
            if (settings_.color) out_.text(kColorEnd);
            out_.put('\n');
        }
    } else {
        printPrefix(lineOffset, lineOffset, separator);
        int32_t done = 0;
        if (settings_.color && matches != nullptr) {
            // For matches (0,3) and (8,3) in an 11-byte line this writes bytes 0-2 coloured, 3-7
            // plain and 8-10 coloured; done ends at 11 and nothing is left for the write below.
            // The matches must be in order and must not overlap.
            for (const auto& [at, length] : *matches) {
                out_.write(start + done, static_cast<size_t>(at - done));
                out_.text(kMatchColor);
                out_.write(start + at, static_cast<size_t>(length));
                out_.text(kColorEnd);
                done = at + length;
            }
        }
        out_.write(start + done, static_cast<size_t>(end - start - done));
        out_.put('\n');
    }
    if (settings_.lineBuffered) out_.flush();
}

long long FileReport::keepFrom(const uint8_t* searchedTo) {
    long long keep = offsetOf(searchedTo);
    if (settings_.mode == ReportMode::Lines && settings_.before > 0)
        keep = offsetOf(linesBack(data_, searchedTo, settings_.before));
    // Counted even when no line numbers are printed, since the match-limit note needs one and
    // dropped bytes can no longer be counted.
    if (countedTo_ < keep) lineNumberAt(keep);
    return keep;
}

void FileReport::finishFile() {
    if (settings_.mode == ReportMode::Count) {
        if (showName_) printName(settings_.nullAfterName ? '\0' : ':');
        out_.number(static_cast<unsigned long long>(selected_));
        out_.put('\n');
    }
    if (settings_.mode == ReportMode::FilesWithoutMatch && selected_ == 0)
        printName(settings_.nullAfterName ? '\0' : '\n');
}

}  // namespace olks
