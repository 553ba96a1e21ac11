// olkch.hpp: a header-only C++20 layer over the olkCH C interface.
//
//   olk::Regex re("([a-z]+)@([a-z.]+)", "i");
//   if (auto m = re.find(text)) std::cout << m->group(1).value_or("") << '\n';
//   for (const olk::Match& m : re.matches(text)) ...
//   std::string out = re.replace(text, "$2 at $1");
//
// The string primitives take std::string_view / std::span and return
// std::optional positions.  Regex owns its compiled object; a search uses the
// object as scratch memory, so one Regex serves one search at a time (give
// each thread its own Regex; a Format may be shared).
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "olkch.h"

namespace olk {

enum class Status : int32_t {
    Ok = olkResultOk,
    Size = olkResultSize,
    BadArg = olkResultBadArg,
    NullPtr = olkResultNullPtr,
    NegativeLength = olkResultNegativeLength,
    RegExpEscape = olkResultRegExpEscape,
    RegExpClass = olkResultRegExpClass,
    BadGroupRef = olkResultBadGroupRef,
    RegExpGroup = olkResultRegExpGroup,
    RegExpQuantifier = olkResultRegExpQuantifier,
    MatchLimit = olkResultMatchLimit,
    NotPattern = olkResultNotPattern,
    RegExpOption = olkResultRegExpOption,
    SpansTruncated = olkResultSpansTruncated,
    SlotsExhausted = olkResultSlotsExhausted,
    FieldTruncated = olkResultFieldTruncated,
};

inline std::string_view statusMessage(Status status) noexcept {
    return olkResultText(static_cast<OlkResult>(status));
}

constexpr bool isError(Status status) noexcept { return static_cast<int32_t>(status) < 0; }

// Thrown by the throwing members of Regex and Format.
class Error : public std::runtime_error {
public:
    explicit Error(Status status, int32_t offset = -1)
        : std::runtime_error(describe(status, offset)), status_(status), offset_(offset) {}
    Status status() const noexcept { return status_; }
    // Byte offset of a pattern compile error in the pattern, else -1.
    int32_t offset() const noexcept { return offset_; }

private:
    static std::string describe(Status status, int32_t offset) {
        std::string text(statusMessage(status));
        if (offset >= 0) text += " at offset " + std::to_string(offset);
        return text;
    }
    Status status_;
    int32_t offset_;
};

namespace detail {

// An empty view may hold a null pointer, which the C functions refuse; an
// empty literal stands in for it, so results can point into it.
inline std::string_view nonNull(std::string_view s) noexcept { return s.data() != nullptr ? s : std::string_view(""); }

inline const uint8_t* bytes(std::string_view s) noexcept { return reinterpret_cast<const uint8_t*>(nonNull(s).data()); }

inline int32_t length32(size_t n) {
    if (n > static_cast<size_t>(std::numeric_limits<int32_t>::max()))
        throw std::length_error("olkCH strings are limited to 2^31 - 1 bytes");
    return static_cast<int32_t>(n);
}

inline std::optional<size_t> position(int32_t index) noexcept {
    return index < 0 ? std::nullopt : std::optional<size_t>(static_cast<size_t>(index));
}

inline void check(OlkResult result) {
    if (result < 0) throw Error(static_cast<Status>(result));
}

}  // namespace detail

// ---- String primitives -------------------------------------------------

namespace detail {

using ByteSearch = OlkResult (*)(const uint8_t*, int32_t, uint8_t, int32_t*);
using StringSearch = OlkResult (*)(const uint8_t*, int32_t, const uint8_t*, int32_t, int32_t*);

inline std::optional<size_t> searchByte(ByteSearch search, std::string_view text, char c) {
    int32_t index;
    check(search(bytes(text), length32(text.size()), static_cast<uint8_t>(c), &index));
    return position(index);
}

inline std::optional<size_t> searchString(StringSearch search, std::string_view text, std::string_view what) {
    int32_t index;
    check(search(bytes(text), length32(text.size()), bytes(what), length32(what.size()), &index));
    return position(index);
}

}  // namespace detail

inline std::optional<size_t> find(std::string_view text, char c) { return detail::searchByte(olksFindC_8u, text, c); }
inline std::optional<size_t> rfind(std::string_view text, char c) {
    return detail::searchByte(olksFindRevC_8u, text, c);
}

// An empty needle is never found.
inline std::optional<size_t> find(std::string_view text, std::string_view needle) {
    return detail::searchString(olksFind_8u, text, needle);
}
inline std::optional<size_t> rfind(std::string_view text, std::string_view needle) {
    return detail::searchString(olksFindRev_8u, text, needle);
}

// First (last) byte of text that occurs in set.
inline std::optional<size_t> findAnyOf(std::string_view text, std::string_view set) {
    return detail::searchString(olksFindCAny_8u, text, set);
}
inline std::optional<size_t> findLastOf(std::string_view text, std::string_view set) {
    return detail::searchString(olksFindRevCAny_8u, text, set);
}

// Byte-wise ordering of two strings: the common prefix decides, then length.
inline int compare(std::string_view a, std::string_view b) {
    int32_t result;
    size_t common = a.size() < b.size() ? a.size() : b.size();
    detail::check(olksCompare_8u(detail::bytes(a), detail::bytes(b), detail::length32(common), &result));
    if (result != 0) return result;
    return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
}

inline bool equalIgnoreCaseLatin(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    int32_t result;
    detail::check(olksCompareIgnoreCaseLatin_8u(detail::bytes(a), detail::bytes(b), detail::length32(a.size()), &result));
    return result == 0;
}

inline std::string toLowerLatin(std::string_view s) {
    std::string out(s.size(), '\0');
    detail::check(olksLowercaseLatin_8u(detail::bytes(s), reinterpret_cast<uint8_t*>(out.data()),
                                        detail::length32(s.size())));
    return out;
}

inline std::string toUpperLatin(std::string_view s) {
    std::string out(s.size(), '\0');
    detail::check(olksUppercaseLatin_8u(detail::bytes(s), reinterpret_cast<uint8_t*>(out.data()),
                                        detail::length32(s.size())));
    return out;
}

// The bytes of s without leading and trailing bytes of set (a view into s).
inline std::string_view trim(std::string_view s, std::string_view set = " \t\r\n") {
    size_t first = 0, last = s.size();
    while (first < last && set.find(s[first]) != std::string_view::npos) ++first;
    while (last > first && set.find(s[last - 1]) != std::string_view::npos) --last;
    return s.substr(first, last - first);
}

// Fields of s between delimiters (a delimiter at the very end yields no
// empty field after it; an empty s yields no field).
inline std::vector<std::string_view> split(std::string_view s, char delim) {
    std::vector<std::string_view> fields;
    while (!s.empty()) {
        std::optional<size_t> at = find(s, delim);
        if (!at) {
            fields.push_back(s);
            break;
        }
        fields.push_back(s.substr(0, *at));
        s.remove_prefix(*at + 1);
    }
    return fields;
}

inline uint32_t hash(std::string_view s) {
    uint32_t h;
    detail::check(olksHash_8u32u(detail::bytes(s), detail::length32(s.size()), &h));
    return h;
}

inline uint32_t hashSJ2(std::string_view s) {
    uint32_t h;
    detail::check(olksHashSJ2_8u32u(detail::bytes(s), detail::length32(s.size()), &h));
    return h;
}

inline uint32_t hashMSCS(std::string_view s) {
    uint32_t h;
    detail::check(olksHashMSCS_8u32u(detail::bytes(s), detail::length32(s.size()), &h));
    return h;
}

// UTF-8 to UTF-16 (native little-endian units); malformed bytes become U+0080..U+00FF.
inline std::u16string toUtf16(std::string_view utf8) {
    std::u16string out(utf8.size(), u'\0');  // never more units than bytes
    uint32_t consumed = static_cast<uint32_t>(utf8.size());
    uint32_t written = static_cast<uint32_t>(out.size());
    detail::check(olksConvertUTF_8u16u(detail::bytes(utf8), &consumed, reinterpret_cast<uint16_t*>(out.data()),
                                       &written, 0));
    out.resize(written);
    return out;
}

inline std::string toUtf8(std::u16string_view utf16) {
    if (utf16.empty()) return std::string();  // its data may be null, which the C function refuses
    std::string out(utf16.size() * 3, '\0');  // never more than three bytes per unit
    uint32_t consumed = static_cast<uint32_t>(utf16.size());
    uint32_t written = static_cast<uint32_t>(out.size());
    detail::check(olksConvertUTF_16u8u(reinterpret_cast<const uint16_t*>(utf16.data()), &consumed,
                                       reinterpret_cast<uint8_t*>(out.data()), &written, 0));
    out.resize(written);
    return out;
}

// ---- Regular expressions -----------------------------------------------

// One match: group 0 is the whole match.  group(i) is empty (nullopt) for a
// group that took no part in the match.
class Match {
public:
    Match(std::string_view subject, std::vector<OlkMatchSpan> spans) : subject_(subject), spans_(std::move(spans)) {}

    size_t size() const noexcept { return spans_.size(); }
    bool matched(size_t i) const noexcept { return i < spans_.size() && spans_[i].len >= 0; }
    std::optional<std::string_view> group(size_t i) const noexcept {
        if (!matched(i)) return std::nullopt;
        return std::string_view(reinterpret_cast<const char*>(spans_[i].ptr), static_cast<size_t>(spans_[i].len));
    }
    // The text of group i, or an empty view for an unset group.
    std::string_view operator[](size_t i) const noexcept { return group(i).value_or(std::string_view()); }
    std::string_view str() const noexcept { return (*this)[0]; }
    // Offset of group i in the subject (npos for an unset group).
    size_t position(size_t i = 0) const noexcept {
        if (!matched(i)) return std::string_view::npos;
        return static_cast<size_t>(spans_[i].ptr - reinterpret_cast<const uint8_t*>(subject_.data()));
    }
    size_t length(size_t i = 0) const noexcept { return matched(i) ? static_cast<size_t>(spans_[i].len) : 0; }
    const std::vector<OlkMatchSpan>& spans() const noexcept { return spans_; }

private:
    std::string_view subject_;
    std::vector<OlkMatchSpan> spans_;
};

// A compiled replacement format ("$&", "$N", "\" quoting).  It keeps its own
// copy of the format text, which the compiled items point into.
class Format {
public:
    explicit Format(std::string_view format) : text_(format) {
        int32_t size;
        detail::check(olksRegExpReplaceGetSize(text_.c_str(), &size));
        storage_ = std::make_unique<std::byte[]>(static_cast<size_t>(size));
        OlkResult r = olksRegExpReplaceInit(text_.c_str(), object());
        if (r < 0) throw Error(static_cast<Status>(r));
    }
    Format(const Format&) = delete;
    Format& operator=(const Format&) = delete;
    Format(Format&&) = delete;  // the compiled items point into text_

    const OlkReplaceFormat* object() const noexcept { return reinterpret_cast<const OlkReplaceFormat*>(storage_.get()); }
    std::string_view text() const noexcept { return text_; }

private:
    OlkReplaceFormat* object() noexcept { return reinterpret_cast<OlkReplaceFormat*>(storage_.get()); }
    std::string text_;
    std::unique_ptr<std::byte[]> storage_;
};

class Regex {
public:
    // Compiles pattern with option letters from "gimsx"; throws olk::Error
    // with the status and the byte offset of the error.
    explicit Regex(std::string_view pattern, std::string_view options = {})
        : Regex(pattern, options, Deferred{}) {
        compileOrThrow();
    }

    // Non-throwing form: the status and error offset go to the out arguments.
    static std::optional<Regex> tryCompile(std::string_view pattern, std::string_view options, Status& status,
                                           int32_t& errorOffset) {
        Regex re(pattern, options, Deferred{});
        errorOffset = -1;
        OlkResult r = re.compile(errorOffset);
        status = static_cast<Status>(r);
        if (r < 0) return std::nullopt;
        return re;
    }

    Regex(const Regex& other) : Regex(other.pattern_, other.global_requested_ ? other.options_ + "g" : other.options_) {
        if (other.matchLimit_) setMatchLimit(*other.matchLimit_);
        if (other.textFormat_) setTextFormat(*other.textFormat_);
    }
    Regex& operator=(const Regex& other) {
        if (this != &other) *this = Regex(other);
        return *this;
    }
    Regex(Regex&&) noexcept = default;
    Regex& operator=(Regex&&) noexcept = default;

    std::string_view pattern() const noexcept { return pattern_; }

    void setMatchLimit(int32_t limit) {
        if (limit < 0) throw Error(Status::NegativeLength);
        matchLimit_ = limit;
        applySettings(single_);
        if (global_) applySettings(global_);
    }
    // false: start positions step by bytes; true (default): by UTF-8 characters.
    void setTextFormat(bool utf8) {
        textFormat_ = utf8;
        applySettings(single_);
        if (global_) applySettings(global_);
    }

    // The first match and its groups, or nullopt.  Throws olk::Error on
    // olkResultMatchLimit.
    std::optional<Match> find(std::string_view subject) {
        subject = detail::nonNull(subject);
        int32_t count = static_cast<int32_t>(spans_.size());
        OlkResult r = olksRegExpFind_8u(detail::bytes(subject), detail::length32(subject.size()),
                                        single_.state(), spans_.data(), &count);
        if (r < 0) throw Error(static_cast<Status>(r));
        if (count == 0) return std::nullopt;
        return Match(subject, std::vector<OlkMatchSpan>(spans_.begin(), spans_.begin() + count));
    }

    // Every match left to right with all its groups, as the global search
    // finds them: the whole subject is searched at once, so ^, \b and
    // look-behind see the real text before each match, and after an empty
    // match a non-empty one at the same place is still reported.
    std::vector<Match> matches(std::string_view subject) {
        subject = detail::nonNull(subject);
        std::optional<Match> first = find(subject);
        if (!first) return {};
        if (subject.empty()) return {std::move(*first)};
        if (!global_) global_ = compileOrThrow(withGlobal(options_));
        const size_t slots = first->size();
        std::vector<OlkMatchSpan> spans = allMatchSpans(subject);
        std::vector<Match> all;
        for (size_t i = 0; i + slots <= spans.size(); i += slots)
            all.emplace_back(subject, std::vector<OlkMatchSpan>(spans.begin() + static_cast<std::ptrdiff_t>(i),
                                                                spans.begin() + static_cast<std::ptrdiff_t>(i + slots)));
        return all;
    }

    // The subject with the first match replaced by the expansion of format
    // (every match when the options hold "g").  The output buffer and the
    // span array grow until the whole subject has been replaced.
    std::string replace(std::string_view subject, const Format& format) {
        if (global_requested_) return replaceWith(global_.state(), true, subject, format);
        return replaceWith(single_.state(), false, subject, format);
    }

    std::string replace(std::string_view subject, std::string_view format) { return replace(subject, Format(format)); }

    // The subject with every match replaced, whatever the options say.
    std::string replaceAll(std::string_view subject, const Format& format) {
        if (!global_) global_ = compileOrThrow(withGlobal(options_));
        return replaceWith(global_.state(), true, subject, format);
    }

    std::string replaceAll(std::string_view subject, std::string_view format) {
        return replaceAll(subject, Format(format));
    }

private:
    // One compiled object in owned memory.
    class Compiled {
    public:
        Compiled() = default;
        OlkResult compile(const std::string& pattern, const std::string& options, int32_t& errorOffset) {
            int32_t size;
            OlkResult r = olksRegExpGetSize(pattern.c_str(), &size);
            if (r < 0) return r;
            storage_ = std::make_unique<std::byte[]>(static_cast<size_t>(size));
            return olksRegExpInit(pattern.c_str(), options.c_str(), state(), &errorOffset);
        }
        bool valid() const noexcept { return storage_ != nullptr; }
        explicit operator bool() const noexcept { return valid(); }
        OlkPatternState* state() const noexcept { return reinterpret_cast<OlkPatternState*>(storage_.get()); }

    private:
        std::unique_ptr<std::byte[]> storage_;
    };

    std::string replaceWith(OlkPatternState* state, bool global, std::string_view subject, const Format& format) {
        if (subject.empty()) return replaceEmptySubject(state, format);
        std::string out(subject.size() + subject.size() / 2 + 64, '\0');
        std::vector<OlkMatchSpan> spans(64);
        for (;;) {
            int32_t consumed = detail::length32(subject.size());
            int32_t written = detail::length32(out.size());
            int32_t count = detail::length32(spans.size());
            OlkResult r = olksRegExpReplace_8u(detail::bytes(subject), &consumed,
                                               reinterpret_cast<uint8_t*>(out.data()), &written, spans.data(),
                                               &count, state, format.object());
            if (r < 0) throw Error(static_cast<Status>(r));
            // A global search stops when the array is full; a single one
            // says so when the match had more groups than records.
            bool spansFull = count == static_cast<int32_t>(spans.size()) && (global || r == olkResultSpansTruncated);
            if (consumed == static_cast<int32_t>(subject.size()) && !spansFull) {
                out.resize(static_cast<size_t>(written));
                return out;
            }
            if (spansFull) spans.resize(spans.size() * 4);
            if (consumed < static_cast<int32_t>(subject.size())) out.resize(out.size() * 2 + 64);
        }
    }

    // The C function refuses an empty source.  The one match an empty
    // subject can have is empty, with every group empty or unset, so the
    // expansion is the format's literal text: what replacing the empty match
    // at the start of a one-byte text writes before that byte.
    std::string replaceEmptySubject(OlkPatternState* state, const Format& format) {
        OlkMatchSpan span;
        int32_t count = 1;
        OlkResult r = olksRegExpFind_8u(detail::bytes(""), 0, state, &span, &count);
        if (r < 0) throw Error(static_cast<Status>(r));
        if (count == 0) return std::string();
        Regex atStart("\\A");
        std::string expanded = atStart.replaceWith(atStart.single_.state(), false, "\n", format);
        expanded.pop_back();
        return expanded;
    }

    // The spans of every match, the whole match first in each, from a global
    // replacement that writes nothing; a larger array until all fit.
    std::vector<OlkMatchSpan> allMatchSpans(std::string_view subject) {
        alignas(8) std::byte formatStorage[OLK_REPLACE_FORMAT_SIZE(0)];
        OlkReplaceFormat* noItems = reinterpret_cast<OlkReplaceFormat*>(formatStorage);
        detail::check(olksRegExpReplaceInit("", noItems));
        std::vector<OlkMatchSpan> spans(64);
        for (;;) {
            int32_t consumed = detail::length32(subject.size());
            uint8_t scratch;
            int32_t written = 1;
            int32_t count = detail::length32(spans.size());
            OlkResult r = olksRegExpReplace_8u(detail::bytes(subject), &consumed, &scratch, &written, spans.data(),
                                               &count, global_.state(), noItems);
            if (r < 0) throw Error(static_cast<Status>(r));
            if (count < static_cast<int32_t>(spans.size())) {
                spans.resize(static_cast<size_t>(count));
                return spans;
            }
            spans.resize(spans.size() * 4);
        }
    }

    struct Deferred {};
    Regex(std::string_view pattern, std::string_view options, Deferred)
        : pattern_(pattern), options_(withoutGlobal(options)), global_requested_(hasGlobal(options)) {}

    static bool hasGlobal(std::string_view options) { return options.find('g') != std::string_view::npos; }
    static std::string withoutGlobal(std::string_view options) {
        std::string kept;
        for (char c : options)
            if (c != 'g') kept += c;
        return kept;
    }
    static std::string withGlobal(const std::string& options) { return options + "g"; }

    OlkResult compile(int32_t& errorOffset) {
        spans_.assign(1000, OlkMatchSpan{nullptr, -1});
        OlkResult r = single_.compile(pattern_, options_, errorOffset);
        if (r >= 0 && global_requested_) r = global_.compile(pattern_, withGlobal(options_), errorOffset);
        return r;
    }

    Compiled compileOrThrow(const std::string& options) {
        Compiled c;
        int32_t errorOffset = -1;
        OlkResult r = c.compile(pattern_, options, errorOffset);
        if (r < 0) throw Error(static_cast<Status>(r), errorOffset);
        applySettings(c);
        return c;
    }

    void compileOrThrow() {
        int32_t errorOffset = -1;
        OlkResult r = compile(errorOffset);
        if (r < 0) throw Error(static_cast<Status>(r), errorOffset);
    }

    void applySettings(const Compiled& c) {
        if (matchLimit_) detail::check(olksRegExpSetMatchLimit(*matchLimit_, c.state()));
        if (textFormat_) detail::check(olksRegExpSetFormat(*textFormat_ ? 1 : 0, c.state()));
    }

    std::string pattern_;
    std::string options_;  // without "g"
    bool global_requested_ = false;
    Compiled single_;
    Compiled global_;
    std::vector<OlkMatchSpan> spans_;
    std::optional<int32_t> matchLimit_;
    std::optional<bool> textFormat_;
};

}  // namespace olk
