// The literal kernels of the regular-expression search against what a user
// or the search would otherwise run, in the same run: the case-blind
// literal search against a plain byte loop, std::search with a folding
// predicate, PCRE2's JIT and (case-sensitive, for scale) memmem; the
// multi-literal screen against Hyperscan and PCRE2's JIT.  Each over 4 MiB
// of the regular-expression benchmark's corpus (every occurrence, one
// search after another) and over subjects of 32 and 100 bytes (one search
// each).  Rows are FAMILY/IMPL/CASE; bench/ratios.py turns them into ratios.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "bench_regex_corpus.h"
#include "kernels/find.h"
#include "kernels/literal_pair.h"
#include "kernels/literal_screen.h"

#ifdef OLKCH_BENCH_PCRE2
// pcre2.h needs the code unit width before it is included; 8 maps the generic names used below to
// the functions for 8-bit units.
#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>
#endif
#ifdef OLKCH_BENCH_HYPERSCAN
#include <hs.h>
#endif

namespace {

constexpr size_t kCorpusBytes = 4 << 20;
const size_t kSubjectSizes[] = {32, 100};

// Built on the first call and kept from then on, so that all rows search the same bytes and
// registration does not have to build it.
const std::string& corpus() {
    static const std::string text = bench::makeRegexCorpus(kCorpusBytes);
    return text;
}

// The pointer refers to the string's own storage and is valid only while that string lives
// unchanged.
const uint8_t* bytes(const std::string& s) { return reinterpret_cast<const uint8_t*>(s.data()); }

// First occurrence in [text, text + len): its start and length, or start -1.
struct Hit {
    // Counted from the pointer given to the search, so countAll has to add it to its own position.
    int32_t start;
    int32_t length;
};

// Every occurrence over the whole text, each search starting after the last.
template <class Finder>
size_t countAll(const Finder& find, const std::string& text) {
    size_t count = 0;
    int32_t pos = 0;
    // Positions are 32-bit, so the text must stay below 2 GiB.
    const int32_t n = int32_t(text.size());
    while (pos < n) {
        const Hit hit = find(bytes(text) + pos, n - pos);
        if (hit.start < 0) break;
        ++count;
        // Continuing behind the hit counts occurrences that do not overlap: from position 100, a
        // hit at 10 with length 8 leads to 118. The minimum step of 1 keeps a hit of length zero
        // from looping forever.
        pos += hit.start + std::max(hit.length, 1);
    }
    return count;
}

// One search per subject of `size` bytes, the text cut into such subjects.
template <class Finder>
size_t countSubjects(const Finder& find, const std::string& text, size_t size) {
    size_t count = 0;
    // A remainder shorter than a subject is left out: 250 bytes cut into 100 give subjects at 0
    // and 100. A subject adds at most 1, however many occurrences it holds.
    for (size_t at = 0; at + size <= text.size(); at += size) count += find(bytes(text) + at, int32_t(size)).start >= 0;
    return count;
}

template <class Finder>
void registerRow(const std::string& family, const std::string& impl, const std::string& name, Finder find) {
    // The finder is captured by value because the benchmark runs long after this function has
    // returned. Finders that own prepared data hold it in a shared_ptr, so the copies share one
    // instance.
    benchmark::RegisterBenchmark((family + "/" + impl + "/" + name + "/whole").c_str(), [find](benchmark::State& s) {
        size_t count = 0;
        for (auto _ : s) benchmark::DoNotOptimize(count = countAll(find, corpus()));
        s.SetBytesProcessed(int64_t(s.iterations()) * int64_t(corpus().size()));
        // Reports the count of the last pass, so that the rows of one case can be checked against
        // each other. memmem_exact may find fewer, as it respects case.
        s.counters["matches"] = double(count);
    });
    for (size_t size : kSubjectSizes) {
        const std::string row = family + "/" + impl + "/" + name + "/subject" + std::to_string(size);
        benchmark::RegisterBenchmark(row.c_str(), [find, size](benchmark::State& s) {
            size_t count = 0;
            for (auto _ : s) benchmark::DoNotOptimize(count = countSubjects(find, corpus(), size));
            // Dividing before multiplying drops the unsearched remainder, just as countSubjects
            // does: 250 / 100 * 100 gives 200 bytes.
            s.SetBytesProcessed(int64_t(s.iterations()) * int64_t(corpus().size() / size * size));
            s.counters["matches"] = double(count);
        });
    }
}

// ---- case-blind literal ---------------------------------------------------

uint8_t fold(uint8_t b) { return b >= 'a' && b <= 'z' ? uint8_t(b - 32) : b; }

// The search's loop before the kernel: first folded byte, then the rest.
Hit byteLoop(const uint8_t* text, int32_t len, const std::string& literal) {
    const int32_t m = int32_t(literal.size());
    const uint8_t first = fold(uint8_t(literal[0]));
    // A text shorter than the literal never enters the loop and yields -1. With len equal to m
    // only position 0 is tried, which registerCaseBlindLast uses to test a single place.
    for (int32_t p = 0; p + m <= len; ++p) {
        if (fold(text[p]) != first) continue;
        // Starts at 1 because the first byte has already been compared.
        int32_t i = 1;
        while (i < m && fold(text[p + i]) == fold(uint8_t(literal[size_t(i)]))) ++i;
        if (i == m) return {p, m};
    }
    return {-1, 0};
}

#ifdef OLKCH_BENCH_PCRE2
// A compiled PCRE2 pattern with its JIT code; match() finds the first match.
class Pcre2Jit {
public:
    // Compiles once, outside the timed loops. The object owns both PCRE2 handles, so it is passed
    // around through a shared_ptr; a plain copy would have two destructors free the same handles.
    Pcre2Jit(const std::string& pattern, bool caseless) {
        int error;
        PCRE2_SIZE offset;
        code_ = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.data()), pattern.size(),
                              caseless ? PCRE2_CASELESS : 0, &error, &offset, nullptr);
        pcre2_jit_compile(code_, PCRE2_JIT_COMPLETE);
        // Creating the match data from the pattern gives it enough room for the offsets of that
        // pattern.
        data_ = pcre2_match_data_create_from_pattern(code_, nullptr);
    }
    ~Pcre2Jit() {
        pcre2_match_data_free(data_);
        pcre2_code_free(code_);
    }
    Hit match(const uint8_t* text, int32_t len) const {
        // Negative results cover both "no match" and errors, and both become a miss. The method is
        // const but overwrites data_, so one object must not run two matches at the same time.
        if (pcre2_jit_match(code_, text, size_t(len), 0, 0, data_, nullptr) < 0) return {-1, 0};
        const PCRE2_SIZE* ov = pcre2_get_ovector_pointer(data_);
        // The first offset pair holds the start and the end of the match, so 10 and 18 become
        // start 10 and length 8.
        return {int32_t(ov[0]), int32_t(ov[1] - ov[0])};
    }

private:
    pcre2_code* code_;
    pcre2_match_data* data_;
};
#endif

void registerCaseBlind(const std::string& name, const std::string& literal) {
    // Prepared once here, so the rows below time only the search. The lambdas capture by copy,
    // which for the reference parameter copies the string itself; each call takes bytes(literal)
    // from that copy and does not depend on the caller's string.
    auto prepared = std::make_shared<olk::kernels::CaseBlindLiteral>();
    olk::kernels::prepareCaseBlindLiteral(bytes(literal), int32_t(literal.size()), prepared.get());
    const int32_t m = int32_t(literal.size());
    registerRow("CaseBlind", "olkch", name, [=](const uint8_t* text, int32_t len) {
        // The length is m even on a miss, which does no harm because the counting functions look
        // at the start first.
        return Hit{olk::kernels::findCaseBlind(text, len, *prepared, bytes(literal)), m};
    });
    registerRow("CaseBlind", "portable", name, [=](const uint8_t* text, int32_t len) {
        return Hit{olk::kernels::portable::findCaseBlind(text, len, *prepared, bytes(literal)), m};
    });
    registerRow("CaseBlind", "byte_loop", name,
                [=](const uint8_t* text, int32_t len) { return byteLoop(text, len, literal); });
    registerRow("CaseBlind", "std_search", name, [=](const uint8_t* text, int32_t len) {
        // Unlike the kernels, std::search reports a miss by returning the end of the text, which
        // has to be turned into -1.
        const uint8_t* at = std::search(text, text + len, bytes(literal), bytes(literal) + m,
                                        [](uint8_t a, uint8_t b) { return fold(a) == fold(b); });
        return Hit{at == text + len ? -1 : int32_t(at - text), m};
    });
    registerRow("CaseBlind", "memmem_exact", name, [=](const uint8_t* text, int32_t len) {
        const void* at = memmem(text, size_t(len), literal.data(), literal.size());
        return Hit{at == nullptr ? -1 : int32_t(static_cast<const uint8_t*>(at) - text), m};
    });
#ifdef OLKCH_BENCH_PCRE2
    // The literal is used as a pattern without escaping, so the names registered here must not
    // contain regular-expression metacharacters.
    auto jit = std::make_shared<Pcre2Jit>(literal, true);
    registerRow("CaseBlind", "pcre2_jit", name,
                [=](const uint8_t* text, int32_t len) { return jit->match(text, len); });
#endif
}

// The same screen with exact compares, against the library's substring
// kernel (a screen on the literal's first and last bytes) and memmem.
void registerExact(const std::string& name, const std::string& literal) {
    auto prepared = std::make_shared<olk::kernels::ExactLiteral>();
    olk::kernels::prepareExactLiteral(bytes(literal), int32_t(literal.size()), prepared.get());
    const int32_t m = int32_t(literal.size());
    registerRow("Exact", "olkch", name, [=](const uint8_t* text, int32_t len) {
        return Hit{olk::kernels::findExact(text, len, *prepared, bytes(literal)), m};
    });
    registerRow("Exact", "find_substring", name, [=](const uint8_t* text, int32_t len) {
        // While countAll works towards the end of the text, the rest becomes shorter than the
        // literal; the test keeps such calls away from findSubstring.
        return Hit{len < m ? -1 : olk::kernels::findSubstring(text, len, bytes(literal), m), m};
    });
    registerRow("Exact", "memmem", name, [=](const uint8_t* text, int32_t len) {
        const void* at = memmem(text, size_t(len), literal.data(), literal.size());
        return Hit{at == nullptr ? -1 : int32_t(static_cast<const uint8_t*>(at) - text), m};
    });
}

// The last occurrence in the whole text (the required-literal cut).
void registerCaseBlindLast(const std::string& name, const std::string& literal) {
    auto prepared = std::make_shared<olk::kernels::CaseBlindLiteral>();
    olk::kernels::prepareCaseBlindLiteral(bytes(literal), int32_t(literal.size()), prepared.get());
    // These rows bypass registerRow, as they make one backward search per iteration and do not
    // count occurrences. std::function lets one helper accept both lambdas.
    auto rows = [&](const std::string& impl, std::function<int32_t(const uint8_t*, int32_t)> findLast) {
        benchmark::RegisterBenchmark(("CaseBlindLast/" + impl + "/" + name).c_str(), [findLast](benchmark::State& s) {
            // Cut the text's end so that the last occurrence is far from it.
            const int32_t len = int32_t(corpus().size());
            int32_t at = 0;
            for (auto _ : s) benchmark::DoNotOptimize(at = findLast(bytes(corpus()), len));
            // A backward search covers only the part between the end and the hit, so only that is
            // counted: a hit at 900 in 1000 bytes counts as 100.
            s.SetBytesProcessed(int64_t(s.iterations()) * (len - at));
        });
    };
    rows("olkch", [=](const uint8_t* t, int32_t n) {
        return olk::kernels::findCaseBlindReverse(t, n, *prepared, bytes(literal));
    });
    rows("byte_loop", [=](const uint8_t* t, int32_t n) {
        const int32_t m = int32_t(literal.size());
        // Tries each place from the last possible one downwards. byteLoop gets exactly m bytes and
        // so can only match at p itself. If the text is shorter than the literal, p starts
        // negative and the result is -1.
        for (int32_t p = n - m; p >= 0; --p)
            if (byteLoop(t + p, m, literal).start == 0) return p;
        return -1;
    });
}

// ---- multi-literal screen ----------------------------------------------------

const std::vector<std::string> kFiveWords = {"the", "and", "that", "with", "was"};
const std::vector<std::string> kFiveNames = {"Sherlock", "Holmes", "Watson", "Irene", "Adler"};
const std::vector<std::string> kWords64 = {
    "the", "of",   "and",  "to",    "in",    "is",  "you",  "that",  "it",    "he",   "was",  "for",   "on",
    "are", "as",   "with", "his",   "they",  "at",  "be",   "this",  "have",  "from", "or",   "one",   "had",
    "by",  "word", "but",  "not",   "what",  "all", "were", "we",    "when",  "your", "can",  "said",  "there",
    "use", "an",   "each", "which", "she",   "do",  "how",  "their", "if",    "will", "up",   "other", "about",
    "out", "many", "then", "them",  "these", "so",  "some", "her",   "would", "make", "like", "him"};
// Takes entries 8 to 23, "it" to "or". It must stay below kWords64, since constants in one file
// are initialised in the order of their definitions.
const std::vector<std::string> kWords16(kWords64.begin() + 8, kWords64.begin() + 24);

// Joins the words in list order, as in "the|and|that". At the same position PCRE2 prefers the
// earlier alternative, so the order decides between words such as "the" and "then". The words are
// not escaped.
std::string alternation(const std::vector<std::string>& words) {
    std::string pattern;
    for (const std::string& w : words) pattern += (pattern.empty() ? "" : "|") + w;
    return pattern;
}

// The search's way before the screen: the first occurrence of every
// literal in turn, each search bounded by the best so far.
Hit eachLiteral(const uint8_t* text, int32_t len, const std::vector<std::string>& words,
                const std::vector<olk::kernels::CaseBlindLiteral>& caseBlind) {
    Hit best{-1, 0};
    for (size_t i = 0; i < words.size(); ++i) {
        const int32_t m = int32_t(words[i].size());
        // Once there is a hit, only an earlier start is of interest. With the best at 50 and a
        // word of 4 bytes the bound is 53, so the last start tried is 49. Ties thus stay with the
        // word listed first.
        const int32_t bound = best.start < 0 ? len : std::min<int32_t>(len, best.start + m - 1);
        // No room is left for this word, either in the text or before the best hit. After a hit at
        // 0 this skips all remaining words.
        if (bound < m) continue;
        int32_t at;
        // Only whether the vector is empty matters: a non-empty one selects the case-blind byte
        // loop, and its elements are not read.
        if (!caseBlind.empty())
            at = byteLoop(text, bound, words[i]).start;
        else if (m == 1)
            at = olk::kernels::findByte(text, bound, uint8_t(words[i][0]));
        else
            at = olk::kernels::findSubstring(text, bound, bytes(words[i]), m);
        if (at >= 0 && (best.start < 0 || at < best.start)) best = {at, m};
    }
    return best;
}

#ifdef OLKCH_BENCH_HYPERSCAN
// A Hyperscan literal database.  Over the whole text it reports every
// occurrence (the count differs from a leftmost-first one where
// occurrences overlap); over a subject it stops at the first.
class Hyperscan {
public:
    Hyperscan(const std::vector<std::string>& words, bool caseless) {
        std::vector<const char*> expressions;
        std::vector<size_t> lengths;
        std::vector<unsigned> flags, ids;
        // The four arrays run in parallel, with one entry per word at the same index. They point
        // into the words only for the duration of the compile call.
        for (size_t i = 0; i < words.size(); ++i) {
            expressions.push_back(words[i].c_str());
            lengths.push_back(words[i].size());
            flags.push_back(caseless ? HS_FLAG_CASELESS : 0);
            ids.push_back(unsigned(i));
        }
        hs_compile_error_t* error = nullptr;
        if (hs_compile_lit_multi(expressions.data(), flags.data(), ids.data(), lengths.data(), unsigned(words.size()),
                                 HS_MODE_BLOCK, nullptr, &database_, &error) != HS_SUCCESS) {
            // On failure the object stays without a database, ready() returns false and
            // registerHyperscan adds no rows.
            hs_free_compile_error(error);
            database_ = nullptr;
            return;
        }
        // Scratch space is allocated once for this database, outside the timed loops. Scans write
        // to it, so one object can run only one scan at a time.
        hs_alloc_scratch(database_, &scratch_);
    }
    ~Hyperscan() {
        hs_free_scratch(scratch_);
        hs_free_database(database_);
    }
    bool ready() const { return database_ != nullptr; }
    size_t countAll(const std::string& text) const {
        size_t count = 0;
        hs_scan(database_, text.data(), unsigned(text.size()), 0, scratch_, onMatch<false>, &count);
        return count;
    }
    bool any(const uint8_t* text, int32_t len) const {
        size_t count = 0;
        // The callback stops the scan at the first occurrence, so the return value is not plain
        // success then; the answer is taken from count instead.
        hs_scan(database_, reinterpret_cast<const char*>(text), unsigned(len), 0, scratch_, onMatch<true>, &count);
        return count > 0;
    }

private:
    template <bool Stop>
    static int onMatch(unsigned, unsigned long long, unsigned long long, unsigned, void* context) {
        // The context is the address of the caller's counter. A non-zero return value tells
        // Hyperscan to stop scanning, zero to go on.
        ++*static_cast<size_t*>(context);
        return Stop ? 1 : 0;
    }

    hs_database_t* database_ = nullptr;
    hs_scratch_t* scratch_ = nullptr;
};

void registerHyperscan(const std::string& name, const std::vector<std::string>& words, bool caseless) {
    auto hs = std::make_shared<Hyperscan>(words, caseless);
    if (!hs->ready()) return;
    // Hyperscan delivers matches through a callback and not as a Hit, so it registers its own
    // rows, with names built like those of registerRow so that they line up.
    benchmark::RegisterBenchmark(("Screen/hyperscan/" + name + "/whole").c_str(), [hs](benchmark::State& s) {
        size_t count = 0;
        for (auto _ : s) benchmark::DoNotOptimize(count = hs->countAll(corpus()));
        s.SetBytesProcessed(int64_t(s.iterations()) * int64_t(corpus().size()));
        s.counters["matches"] = double(count);
    });
    for (size_t size : kSubjectSizes) {
        const std::string row = "Screen/hyperscan/" + name + "/subject" + std::to_string(size);
        benchmark::RegisterBenchmark(row.c_str(), [hs, size](benchmark::State& s) {
            size_t count = 0;
            for (auto _ : s) {
                // Reset in each iteration, so the counter reports one pass over the subjects and
                // not the sum of all iterations.
                count = 0;
                for (size_t at = 0; at + size <= corpus().size(); at += size)
                    count += hs->any(bytes(corpus()) + at, int32_t(size));
                benchmark::DoNotOptimize(count);
            }
            s.SetBytesProcessed(int64_t(s.iterations()) * int64_t(corpus().size() / size * size));
            s.counters["matches"] = double(count);
        });
    }
}
#endif

void registerScreen(const std::string& name, const std::vector<std::string>& words, bool caseBlind) {
    auto views = std::make_shared<std::vector<olk::kernels::LiteralView>>();
    // The views point into the caller's strings and are used while the benchmarks run, so the word
    // list must outlive this call. The constant lists above do.
    for (const std::string& w : words) views->push_back({bytes(w), int32_t(w.size())});
    auto screen = std::make_shared<olk::kernels::LiteralScreen>();
    // Passes all ones for a case-blind screen and zero for an exact one. If the screen cannot be
    // prepared for these words, the program aborts during registration instead of leaving out
    // rows.
    if (!olk::kernels::prepareLiteralScreen(views->data(), int32_t(views->size()), caseBlind ? ~uint64_t{0} : 0,
                                            screen.get()))
        std::abort();
    // The kernel is a parameter, so the dispatched and the portable version go through the same
    // wrapper with the same prepared screen.
    auto find = [=](const uint8_t* text, int32_t len, auto kernel) {
        const olk::kernels::LiteralMatch m = kernel(text, len, 0, *screen, views->data());
        // The literal's index is looked up only after a hit; a miss gets length 0 without touching
        // the views.
        return Hit{m.position, m.position < 0 ? 0 : (*views)[size_t(m.literal)].length};
    };
    registerRow("Screen", "olkch", name,
                [=](const uint8_t* text, int32_t len) { return find(text, len, olk::kernels::findLeftmostLiteral); });
    registerRow("Screen", "portable", name, [=](const uint8_t* text, int32_t len) {
        return find(text, len, olk::kernels::portable::findLeftmostLiteral);
    });
    // Sized but not filled, because eachLiteral only asks whether it is empty.
    std::vector<olk::kernels::CaseBlindLiteral> prepared(caseBlind ? words.size() : 0);
    registerRow("Screen", "each_literal", name,
                [=](const uint8_t* text, int32_t len) { return eachLiteral(text, len, words, prepared); });
#ifdef OLKCH_BENCH_PCRE2
    auto jit = std::make_shared<Pcre2Jit>(alternation(words), caseBlind);
    registerRow("Screen", "pcre2_jit", name, [=](const uint8_t* text, int32_t len) { return jit->match(text, len); });
#endif
#ifdef OLKCH_BENCH_HYPERSCAN
    registerHyperscan(name, words, caseBlind);
#endif
}

// Runs all registrations while the program's constants are initialised, before main. It has to
// stay below the word lists, which would still be empty if this came first.
const bool kRegistered = [] {
    registerCaseBlind("sherlock_holmes", "sherlock holmes");
    registerCaseBlind("Sherlock", "Sherlock");
    registerCaseBlind("zebra_crossing", "zebra crossing");
    registerCaseBlindLast("sherlock_holmes", "SHERLOCK HOLMES");
    registerExact("Sherlock", "Sherlock");
    registerExact("Sherlock_Holmes", "Sherlock Holmes");
    registerExact("error_reading_block", "error reading block");
    registerExact("the", "the");
    registerScreen("five_words", kFiveWords, false);
    registerScreen("five_names", kFiveNames, false);
    registerScreen("five_names_i", kFiveNames, true);
    registerScreen("words16", kWords16, false);
    registerScreen("words64", kWords64, false);
    return true;
}();

}  // namespace
