// What olks grep prints for the lines of one file: selected lines with
// their prefixes and context, only the matches, counts or file names, and
// the notes on standard error (binary files, the match limit).
#pragma once

#include <cstdint>
#include <string>

#include "grep_search.h"
#include "io.h"

namespace olks {

enum class ReportMode { Lines, Count, FilesWithMatches, FilesWithoutMatch, Quiet };

struct ReportSettings {
    ReportMode mode = ReportMode::Lines;
    bool invert = false;
    bool onlyMatching = false;
    bool color = false;
    bool lineNumbers = false;
    bool byteOffsets = false;
    bool nullAfterName = false;
    bool lineBuffered = false;
    bool text = false;         // -a: no binary-file handling
    bool context = false;      // -A, -B or -C was given (even 0): groups get "--" between them
    long long before = 0;
    long long after = 0;
    long long maxCount = -1;   // -1: no limit
};

// What the reports of all files share: "--" goes between groups of lines,
// also from different files.
struct ReportShared {
    bool groupPrinted = false;
};

// The receiver of one file's lines.  The file is read into a buffer in
// blocks of whole lines; positions are kept as file offsets so that they
// survive the buffer moving.
class FileReport : public LineReceiver {
public:
    FileReport(const ReportSettings& settings, ReportShared& shared, const std::string& name, bool showName);

    // The buffer now starts at data, which is file offset base.
    void setBuffer(const uint8_t* data, long long base);
    void setBinary() { binary_ = true; }
    // All lines before end have been searched; false when the lines not
    // matched stopped the file (-v with -m, -l, -q).
    bool finishBlock(const uint8_t* end);
    // The offset from which the buffer must keep its bytes, the lines that
    // before-context may still print; lines before it are counted first.
    long long keepFrom(const uint8_t* searchedTo);
    // After the search stopped at the maximum count: prints the lines from
    // the one after the last selected line up to end as trailing context,
    // while any is wanted.
    void trailing(const uint8_t* end);
    bool wantsTrailing() const { return afterLeft_ > 0; }
    // Prints what the file's end decides (counts, -L names).
    void finishFile();

    bool matched(const uint8_t* start, const uint8_t* end, const LineMatches* matches) override;
    bool limitReached(const uint8_t* start, const uint8_t* end) override;

    long long selected() const { return selected_; }
    bool hitLimit() const { return hitLimit_; }
    bool quit() const { return quit_; }
    // The offset just after the last selected line.
    long long lastSelectedEnd() const { return lastSelectedEnd_; }
    bool stoppedAtMaxCount() const { return stoppedAtMax_; }

private:
    long long offsetOf(const uint8_t* p) const { return base_ + (p - data_); }
    const uint8_t* pointerAt(long long offset) const { return data_ + (offset - base_); }
    long long lineNumberAt(long long offset);

    bool selectLine(const uint8_t* start, const uint8_t* end, const LineMatches* matches);
    bool otherLines(const uint8_t* from, const uint8_t* to);
    bool selectEach(const uint8_t* from, const uint8_t* to);
    void afterContext(const uint8_t* from, const uint8_t* to);
    void contextLine(const uint8_t* start, const uint8_t* end);
    void beforeContext(const uint8_t* start);
    void startGroup(long long firstOffset);
    void printLine(const uint8_t* start, const uint8_t* end, char separator, const LineMatches* matches);
    void printPrefix(long long lineOffset, long long byteOffset, char separator);
    void printName(char after);
    bool stopWith(bool going);

    const ReportSettings& settings_;
    ReportShared& shared_;
    Output& out_;
    std::string name_;
    bool showName_;
    const uint8_t* data_ = nullptr;
    long long base_ = 0;
    long long next_ = 0;            // first line not yet handed over
    long long countedTo_ = 0;       // lines are counted up to here
    long long countedLines_ = 0;    // line feeds before countedTo_
    long long printedTo_ = -1;      // end of the last printed line, -1 none
    long long lastSelectedEnd_ = 0;
    long long selected_ = 0;
    long long afterLeft_ = 0;
    bool binary_ = false;
    bool hitLimit_ = false;
    bool quit_ = false;
    bool stoppedAtMax_ = false;
};

}  // namespace olks
