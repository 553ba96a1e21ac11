/*
 * Puts several regular-expression libraries behind one interface, so the same benchmark loop can
 * drive each of them. makeRegexEngine picks a class by name, compiles the pattern and hands out
 * the engine only if that succeeded; a null result means that the combination cannot run. Searches
 * therefore rely on a finished compile. They also reuse buffers owned by the engine, so one engine
 * must not search on two threads at once.
 */
#include "bench_regex_engines.h"

#include <cstring>
#include <string>

#include "olkch.h"

#ifdef OLKCH_BENCH_PCRE2
#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>
#endif
#ifdef OLKCH_BENCH_RE2
#include <re2/re2.h>
#endif
#ifdef OLKCH_BENCH_HYPERSCAN
#include <hs/hs.h>
#endif

namespace bench {
namespace {

const uint8_t* bytes(std::string_view s) { return reinterpret_cast<const uint8_t*>(s.data()); }

// --- olkch --------------------------------------------------------------------

class OlkchEngine final : public RegexEngine {
public:
    // The pattern state and the replacement format live in memory owned by this object: each size
    // is asked for first, then the memory is assigned, then the init call fills it. The "g" option
    // makes one call find every match, which only the whole-text mode wants.
    bool compile(const RegexCase& c, RegexMode mode) {
        const bool whole = mode == RegexMode::WholeText;
        int32_t size = 0;
        olksRegExpGetSize(c.pattern, &size);
        // Integer division plus one always leaves enough 8-byte words: 96 bytes give 13 words, one
        // more than needed, and 97 also give 13.
        patternMemory_.assign(static_cast<size_t>(size) / 8 + 1, 0);
        const std::string options = std::string(whole ? "g" : "") + (c.ignoreCase ? "i" : "");
        int32_t errorOffset = 0;
        if (olksRegExpInit(c.pattern, options.c_str(), pattern(), &errorOffset) != olkResultOk) return false;
        // A global search records its matches in one call, so it gets room for 1,048,576 spans; a
        // single search gets 16. Allocating here keeps this cost out of the timed calls.
        spans_.resize(whole ? 1 << 20 : 16);
        if (c.replacement != nullptr) {
            olksRegExpReplaceGetSize(c.replacement, &size);
            formatMemory_.assign(static_cast<size_t>(size) / 8 + 1, 0);
            olksRegExpReplaceInit(c.replacement, format());
        }
        return true;
    }
    long countAll(std::string_view text) override {
        // In: the capacity of the spans; out: the number found. It is taken from the vector on
        // every call because the search overwrites it.
        int32_t n = static_cast<int32_t>(spans_.size());
        const OlkResult status = olksRegExpFind_8u(bytes(text), static_cast<int32_t>(text.size()), pattern(),
                                                   spans_.data(), &n);
        return status < 0 ? -1 : n;
    }
    bool matches(std::string_view subject) override {
        // Both tests are needed, since a search can succeed without finding anything: a
        // non-negative status counts as a match only if spans were filled.
        int32_t n = static_cast<int32_t>(spans_.size());
        return olksRegExpFind_8u(bytes(subject), static_cast<int32_t>(subject.size()), pattern(), spans_.data(),
                                 &n) >= 0 &&
               n > 0;
    }
    long replaceAll(std::string_view text) override {
        destination_.resize(text.size() * 2);
        int32_t consumed = static_cast<int32_t>(text.size());
        int32_t written = static_cast<int32_t>(destination_.size());
        int32_t n = static_cast<int32_t>(spans_.size());
        const OlkResult status = olksRegExpReplace_8u(bytes(text), &consumed, destination_.data(), &written,
                                                      spans_.data(), &n, pattern(), format());
        return status < 0 ? -1 : written;
    }

private:
    OlkPatternState* pattern() { return reinterpret_cast<OlkPatternState*>(patternMemory_.data()); }
    OlkReplaceFormat* format() { return reinterpret_cast<OlkReplaceFormat*>(formatMemory_.data()); }
    std::vector<uint64_t> patternMemory_, formatMemory_;
    std::vector<OlkMatchSpan> spans_;
    std::vector<uint8_t> destination_;
};

// --- PCRE2 --------------------------------------------------------------------

#ifdef OLKCH_BENCH_PCRE2
class Pcre2Engine final : public RegexEngine {
public:
    explicit Pcre2Engine(bool jit) : jit_(jit) {}
    // After a failed compile one or both pointers are still null, which these functions accept.
    ~Pcre2Engine() override {
        pcre2_match_data_free(data_);
        pcre2_code_free(code_);
    }
    bool compile(const RegexCase& c) {
        int error = 0;
        PCRE2_SIZE offset = 0;
        const uint32_t options = (c.ignoreCase ? PCRE2_CASELESS : 0) | (c.needsUnicode ? PCRE2_UTF : 0);
        code_ = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(c.pattern), PCRE2_ZERO_TERMINATED, options, &error,
                              &offset, nullptr);
        if (code_ == nullptr) return false;
        data_ = pcre2_match_data_create_from_pattern(code_, nullptr);
        // Only the JIT engine may compile JIT code: pcre2_match uses such code whenever the
        // pattern has it, so the interpreter would no longer be measured. Where JIT is unavailable
        // this returns false and the engine is left out.
        return !jit_ || pcre2_jit_compile(code_, PCRE2_JIT_COMPLETE) == 0;
    }
    long countAll(std::string_view text) override {
        long n = 0;
        size_t start = 0;
        while (start <= text.size() && match(text, start) > 0) {
            const PCRE2_SIZE* ov = pcre2_get_ovector_pointer(data_);
            ++n;
            // The next search starts at the end of the match, or one byte later if the match was
            // empty, since it would otherwise be found again forever. A match 5..8 continues at 8,
            // an empty one at 5 continues at 6. The loop condition admits start == size, where an
            // empty match is still possible.
            start = ov[1] > ov[0] ? ov[1] : ov[1] + 1;
        }
        return n;
    }
    bool matches(std::string_view subject) override { return match(subject, 0) > 0; }
    long replaceAll(std::string_view text) override {
        out_.resize(text.size() * 2);
        PCRE2_SIZE length = out_.size();
        // "<$0>" is PCRE2's spelling of "<$&>". length goes in as the capacity of the buffer and
        // comes back as the length of the result without its terminating zero.
        const int rc = pcre2_substitute(code_, bytes(text), text.size(), 0, PCRE2_SUBSTITUTE_GLOBAL, data_, nullptr,
                                        reinterpret_cast<PCRE2_SPTR>("<$0>"), PCRE2_ZERO_TERMINATED, out_.data(),
                                        &length);
        return rc < 0 ? -1 : static_cast<long>(length);
    }

private:
    // The corpus is valid UTF-8, checked once when it was made, as a caller
    // that searches the same text many times would.
    int match(std::string_view text, size_t start) {
        return jit_ ? pcre2_jit_match(code_, bytes(text), text.size(), start, PCRE2_NO_UTF_CHECK, data_, nullptr)
                    : pcre2_match(code_, bytes(text), text.size(), start, PCRE2_NO_UTF_CHECK, data_, nullptr);
    }
    bool jit_;
    pcre2_code* code_ = nullptr;
    pcre2_match_data* data_ = nullptr;
    std::vector<uint8_t> out_;
};
#endif

// --- RE2 ----------------------------------------------------------------------

#ifdef OLKCH_BENCH_RE2
class Re2Engine final : public RegexEngine {
public:
    bool compile(const RegexCase& c) {
        RE2::Options options;
        options.set_case_sensitive(!c.ignoreCase);
        // A pattern that RE2 rejects is reported through ok() below, so its own message is not
        // needed.
        options.set_log_errors(false);
        // An RE2 object takes its pattern and options in the constructor and cannot be assigned,
        // so it is created here through a pointer.
        re_ = std::make_unique<RE2>(c.pattern, options);
        return re_->ok();
    }
    long countAll(std::string_view text) override {
        long n = 0;
        const re2::StringPiece piece(text.data(), text.size());
        re2::StringPiece match;
        size_t start = 0;
        // The whole text is passed with a start offset, not a shortened piece, so that \b and ^
        // still see what comes before start. One submatch is requested, the match itself.
        while (start <= piece.size() && re_->Match(piece, start, piece.size(), RE2::UNANCHORED, &match, 1)) {
            ++n;
            // match points into the text, so the pointer difference is its offset: offset 10 and
            // size 3 give 13 as the next start. An empty match at 10 moves on to 11.
            const size_t end = static_cast<size_t>(match.data() - piece.data()) + match.size();
            start = match.empty() ? end + 1 : end;
        }
        return n;
    }
    // The span of the match is asked for, as the other engines report it.
    bool matches(std::string_view subject) override {
        re2::StringPiece match;
        const re2::StringPiece piece(subject.data(), subject.size());
        return re_->Match(piece, 0, piece.size(), RE2::UNANCHORED, &match, 1);
    }
    long replaceAll(std::string_view text) override {
        // GlobalReplace edits its string in place, so every call works on a new copy, and making
        // that copy is part of the measured time.
        std::string copy(text);
        RE2::GlobalReplace(&copy, *re_, "<\\0>");
        return static_cast<long>(copy.size());
    }

private:
    std::unique_ptr<RE2> re_;
};
#endif

// --- Hyperscan ----------------------------------------------------------------

#ifdef OLKCH_BENCH_HYPERSCAN
// Hyperscan reports the end of every match, overlapping ones included, and
// no start; so it counts whole-text matches only for sets of literals that
// do not overlap, and answers the other modes by its first report.
class HyperscanEngine final : public RegexEngine {
public:
    ~HyperscanEngine() override {
        hs_free_scratch(scratch_);
        hs_free_database(database_);
    }
    bool compile(const RegexCase& c) {
        const unsigned flags = (c.ignoreCase ? HS_FLAG_CASELESS : 0) | (c.needsUnicode ? HS_FLAG_UTF8 | HS_FLAG_UCP : 0);
        hs_compile_error_t* error = nullptr;
        if (hs_compile(c.pattern, flags, HS_MODE_BLOCK, nullptr, &database_, &error) != HS_SUCCESS) {
            // On a compile error Hyperscan allocates the error object, and the caller must free
            // it.
            hs_free_compile_error(error);
            return false;
        }
        // Scratch space is allocated for this database, so the database has to be compiled first.
        return hs_alloc_scratch(database_, &scratch_) == HS_SUCCESS;
    }
    long countAll(std::string_view text) override {
        long n = 0;
        // The lambda captures nothing, so it converts to the plain function pointer that Hyperscan
        // takes; the counter travels through context. Returning 0 lets the scan go on to the next
        // match.
        const auto onMatch = [](unsigned, unsigned long long, unsigned long long, unsigned, void* context) {
            ++*static_cast<long*>(context);
            return 0;
        };
        return scan(text, onMatch, &n) == HS_SUCCESS ? n : -1;
    }
    bool matches(std::string_view subject) override {
        // A non-zero return stops the scan at the first report, and hs_scan then returns
        // HS_SCAN_TERMINATED. HS_SUCCESS here means that the end was reached without a match.
        const auto onMatch = [](unsigned, unsigned long long, unsigned long long, unsigned, void*) { return 1; };
        return scan(subject, onMatch, nullptr) == HS_SCAN_TERMINATED;
    }

private:
    hs_error_t scan(std::string_view text, match_event_handler onMatch, void* context) {
        return hs_scan(database_, text.data(), static_cast<unsigned>(text.size()), 0, scratch_, onMatch, context);
    }
    hs_database_t* database_ = nullptr;
    hs_scratch_t* scratch_ = nullptr;
};
#endif

// The extra arguments go to the constructor and the case to compile. If compile fails, the engine
// is destroyed on return, which releases whatever it had already allocated.
template <class Engine, class... Args>
std::unique_ptr<RegexEngine> compiled(const RegexCase& c, Args&&... args) {
    auto engine = std::make_unique<Engine>(std::forward<Args>(args)...);
    if (!engine->compile(c)) return nullptr;
    return engine;
}

}  // namespace

// Each name must also be handled in makeRegexEngine under the same macro, because a name unknown
// there yields null.
const std::vector<const char*>& regexEngineNames() {
    static const std::vector<const char*> names = {
        "olkch",
#ifdef OLKCH_BENCH_PCRE2
        "pcre2", "pcre2jit",
#endif
#ifdef OLKCH_BENCH_RE2
        "re2",
#endif
#ifdef OLKCH_BENCH_HYPERSCAN
        "hyperscan",
#endif
    };
    return names;
}

std::unique_ptr<RegexEngine> makeRegexEngine(const char* name, const RegexCase& c, RegexMode mode) {
    const bool whole = mode == RegexMode::WholeText;
    if (!whole && c.replacement != nullptr) return nullptr;
    if (std::strcmp(name, "olkch") == 0) {
        auto engine = std::make_unique<OlkchEngine>();
        if (!engine->compile(c, mode)) return nullptr;
        return engine;
    }
#ifdef OLKCH_BENCH_PCRE2
    if (std::strcmp(name, "pcre2") == 0) return compiled<Pcre2Engine>(c, false);
    if (std::strcmp(name, "pcre2jit") == 0) return compiled<Pcre2Engine>(c, true);
#endif
#ifdef OLKCH_BENCH_RE2
    if (std::strcmp(name, "re2") == 0 && !c.backReference) return compiled<Re2Engine>(c);
#endif
#ifdef OLKCH_BENCH_HYPERSCAN
    // For example, the suffix case is no literal set, so Hyperscan runs it per line and on short
    // subjects but not over the whole text.
    if (std::strcmp(name, "hyperscan") == 0 && !c.backReference && c.replacement == nullptr &&
        (!whole || c.literalSet))
        return compiled<HyperscanEngine>(c);
#endif
    return nullptr;
}

}  // namespace bench
