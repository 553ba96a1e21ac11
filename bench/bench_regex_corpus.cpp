/*
 * Builds pseudo-random text line by line until it holds at least the requested number of bytes.
 * Each call starts a new generator from the same seed, so equal sizes give equal text. That one
 * generator is passed by reference through the line writers, so adding, removing or reordering a
 * draw changes everything after it.
 */
#include "bench_regex_corpus.h"

#include <cstdint>

namespace bench {
namespace {

// A linear congruential generator modulo 2^64, by unsigned wraparound. The low bits of such a
// state repeat after short periods, so next returns only the top 31. The argument of below must
// not be 0.
class Lcg {
public:
    uint32_t next() {
        state_ = state_ * 6364136223846793005ull + 1442695040888963407ull;
        return static_cast<uint32_t>(state_ >> 33);
    }
    uint32_t below(uint32_t n) { return next() % n; }

private:
    uint64_t state_ = 0x2545F4914F6CDD1Dull;
};

// The draws use literal bounds (38 here, then 5, 4 and 4), which must not exceed the lengths of
// these arrays. A repeated entry such as "the" is drawn twice as often.
const char* const kWords[] = {"the", "of", "and", "to", "in", "was", "he", "that", "it", "his", "her", "with",
                              "as", "had", "for", "Holmes", "Watson", "Sherlock", "street", "morning", "letter",
                              "reading", "walking", "window", "door", "the", "a", "very", "little", "upon",
                              "singular", "business", "matter", "evening", "house", "that", "error", "found"};
const char* const kGreek[] = {"λόγος", "αλήθεια", "Ελλάδα", "θάλασσα", "φίλος"};
const char* const kHosts[] = {"example.com", "mail.example.org", "baker-street.co.uk", "host.net"};
const char* const kLevels[] = {"INFO", "WARN", "ERROR", "DEBUG"};

void appendNumber(std::string& s, uint32_t n) { s += std::to_string(n); }

void appendWordLine(std::string& s, Lcg& r) {
    const int words = 6 + static_cast<int>(r.below(10));
    for (int i = 0; i < words; ++i) {
        if (i) s += ' ';
        // Of 100 values, two each give an e-mail address, a URI, a dotted quad and a Greek word,
        // one gives a doubled word and 91 a plain word.
        const uint32_t kind = r.below(100);
        if (kind < 2) {
            s += kWords[r.below(38)];
            s += '.';
            s += kWords[r.below(38)];
            s += '@';
            s += kHosts[r.below(4)];
        } else if (kind < 4) {
            s += r.below(2) ? "https://" : "ftp://";
            s += kHosts[r.below(4)];
            s += "/path/";
            s += kWords[r.below(38)];
            if (r.below(2)) s += "?q=" + std::string(kWords[r.below(38)]);
            if (r.below(3) == 0) s += "#top";
        } else if (kind < 6) {
            for (int k = 0; k < 4; ++k) {
                if (k) s += '.';
                appendNumber(s, r.below(300));
            }
        } else if (kind < 8) {
            s += kGreek[r.below(5)];
        } else if (kind < 9) {
            // Drawn once and written twice, which gives the back-reference pattern its matches.
            const char* w = kWords[r.below(38)];
            s += w;
            s += ' ';
            s += w;
        } else {
            s += kWords[r.below(38)];
        }
    }
    s += r.below(4) == 0 ? ".\n" : "\n";
}

void appendLogLine(std::string& s, Lcg& r) {
    s += "2026-";
    // Starting at 10 keeps the number at two digits without padding, as the date pattern requires;
    // the day and minute do the same.
    appendNumber(s, 10 + r.below(3));
    s += "-";
    appendNumber(s, 10 + r.below(18));
    s += " 12:";
    appendNumber(s, 10 + r.below(50));
    s += " ";
    s += kLevels[r.below(4)];
    s += " worker ";
    appendNumber(s, r.below(64));
    s += r.below(5) == 0 ? ": error reading block " : ": finished request ";
    appendNumber(s, r.below(100000));
    s += '\n';
}

}  // namespace

std::string makeRegexCorpus(size_t bytes) {
    Lcg r;
    std::string s;
    // The last line may run past the requested size; an overshoot beyond the extra room only costs
    // a reallocation.
    s.reserve(bytes + 256);
    while (s.size() < bytes) {
        if (r.below(5) == 0)
            appendLogLine(s, r);
        else
            appendWordLine(s, r);
    }
    return s;
}

}  // namespace bench
