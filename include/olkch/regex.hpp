// olkch/regex.hpp: regular expressions in the C++ layer (included by
// olkch.hpp).
#pragma once

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <ranges>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "detail/scratch.hpp"
#include "status.hpp"

namespace olk {

/// One option of a pattern; combine them with `|` into olk::Options.
enum class Option : uint32_t {
    DotAll = olkOptionDotAll,          ///< "s": `.` matches a newline too
    MultiLine = olkOptionMultiLine,    ///< "m": `^` and `$` at inner line ends
    IgnoreCase = olkOptionIgnoreCase,  ///< "i"
    Extended = olkOptionExtended,      ///< "x": white space and `#` comments ignored
    Global = olkOptionGlobal,          ///< "g": replace() replaces every match
};

/// A set of options, e.g. `olk::Option::IgnoreCase | olk::Option::MultiLine`.
class Options {
public:
    constexpr Options() noexcept = default;
    constexpr Options(Option option) noexcept : bits_(static_cast<uint32_t>(option)) {}

    constexpr bool has(Option option) const noexcept { return (bits_ & static_cast<uint32_t>(option)) != 0; }
    constexpr uint32_t bits() const noexcept { return bits_; }
    constexpr Options operator|(Options other) const noexcept { return fromBits(bits_ | other.bits_); }
    constexpr Options without(Option option) const noexcept {
        return fromBits(bits_ & ~static_cast<uint32_t>(option));
    }
    constexpr bool operator==(const Options&) const noexcept = default;

    /// The option letters of the set, in the order "gimsx".
    std::string letters() const {
        std::string text;
        for (const Letter& l : kLetters)
            if (has(l.option)) text += l.letter;
        return text;
    }

    /// The set named by option letters; nullopt for any other character.
    static std::optional<Options> fromLetters(std::string_view letters) {
        Options options;
        for (char c : letters) {
            bool known = false;
            for (const Letter& l : kLetters)
                if (c == l.letter) options = options | l.option, known = true;
            if (!known) return std::nullopt;
        }
        return options;
    }

private:
    struct Letter {
        char letter;
        Option option;
    };
    static constexpr Letter kLetters[] = {{'g', Option::Global},
                                          {'i', Option::IgnoreCase},
                                          {'m', Option::MultiLine},
                                          {'s', Option::DotAll},
                                          {'x', Option::Extended}};
    static constexpr Options fromBits(uint32_t bits) noexcept {
        Options options;
        options.bits_ = bits;
        return options;
    }
    uint32_t bits_ = 0;
};

constexpr Options operator|(Option a, Option b) noexcept { return Options(a) | b; }

/// One match: group 0 is the whole match.  group(i) is nullopt for a group
/// that took no part in the match.  The views point into the subject.
class Match {
public:
    Match() = default;
    Match(std::string_view subject, std::vector<OlkMatchSpan> spans) : subject_(subject), spans_(std::move(spans)) {}

    size_t size() const noexcept { return spans_.size(); }
    bool matched(size_t i) const noexcept { return i < spans_.size() && spans_[i].len >= 0; }
    std::optional<std::string_view> group(size_t i) const noexcept {
        if (!matched(i)) return std::nullopt;
        return std::string_view(reinterpret_cast<const char*>(spans_[i].ptr), static_cast<size_t>(spans_[i].len));
    }
    /// The text of group i, or an empty view for an unset group.
    std::string_view operator[](size_t i) const noexcept { return group(i).value_or(std::string_view()); }
    std::string_view str() const noexcept { return (*this)[0]; }
    /// Offset of group i in the subject (npos for an unset group).
    size_t position(size_t i = 0) const noexcept {
        if (!matched(i)) return std::string_view::npos;
        return static_cast<size_t>(spans_[i].ptr - reinterpret_cast<const uint8_t*>(subject_.data()));
    }
    size_t length(size_t i = 0) const noexcept { return matched(i) ? static_cast<size_t>(spans_[i].len) : 0; }
    /// Offset just after the whole match.
    size_t endPosition() const noexcept { return position() + length(); }
    const std::vector<OlkMatchSpan>& spans() const noexcept { return spans_; }

private:
    friend class MatchRange;
    std::string_view subject_;
    std::vector<OlkMatchSpan> spans_;
};

/// A compiled replacement format: `$&` the whole match, `$N` group N; a
/// backslash only ends the literal text before it (olkch.h has the rules).
/// It keeps its own copy of the format text, which the compiled items point
/// into; copies share both, which are never changed.
class Format {
public:
    explicit Format(std::string_view format) : data_(std::make_shared<Data>(format)) {}

    const OlkReplaceFormat* object() const noexcept { return data_ ? data_->object() : nullptr; }
    std::string_view text() const noexcept { return data_ ? std::string_view(data_->text) : std::string_view(); }

private:
    struct Data {
        explicit Data(std::string_view format) : text(format) {
            if (const size_t zero = text.find('\0'); zero != std::string::npos)
                throw Error(Status::BadArg, static_cast<int32_t>(zero));
            int32_t size = 0;
            detail::check(olksRegExpReplaceGetSize(text.c_str(), &size));
            storage = std::make_unique<std::byte[]>(static_cast<size_t>(size));
            detail::check(olksRegExpReplaceInit(text.c_str(), reinterpret_cast<OlkReplaceFormat*>(storage.get())));
        }
        const OlkReplaceFormat* object() const noexcept {
            return reinterpret_cast<const OlkReplaceFormat*>(storage.get());
        }
        std::string text;
        std::unique_ptr<std::byte[]> storage;
    };
    std::shared_ptr<const Data> data_;
};

/// A pattern that matches text exactly, whatever bytes it holds and
/// whatever the options (ASCII letters still fold under IgnoreCase).
inline std::string escape(std::string_view text) {
    std::string pattern;
    pattern.reserve(text.size() * 2);
    for (char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        const bool plain = (byte >= '0' && byte <= '9') || (byte >= 'A' && byte <= 'Z') ||
                           (byte >= 'a' && byte <= 'z') || byte == '_' || byte >= 0x80;
        if (byte == 0) {
            pattern += "\\x00";  // a pattern is zero-terminated; two digits, so a following digit stays apart
        } else {
            if (!plain) pattern += '\\';  // an escaped byte that is not a letter or digit is that byte
            pattern += c;
        }
    }
    return pattern;
}

class MatchRange;

/// A compiled regular expression.
///
/// Every const member may be called from any number of threads at once:
/// each search borrows a compiled object of its own for the time of the
/// call (a compiled object is the search's working memory), which then stays
/// with the calling thread for its next search (see README: what costs
/// what).  The setters
/// are the only members that change a Regex.  A moved-from Regex may only
/// be assigned to or destroyed.
class Regex {
public:
    /// Compiles pattern; throws olk::Error with the status and the byte
    /// offset of the error.  A pattern holding a zero byte is
    /// Status::BadArg at its offset.
    explicit Regex(std::string_view pattern, Options options = {}) : Regex(pattern, options.letters()) {}
    /// The same with option letters from "gimsx".
    explicit Regex(std::string_view pattern, std::string_view letters) : Regex(Unchecked{}, pattern, letters) {
        int32_t errorOffset = -1;
        const OlkResult result = compile(errorOffset);
        if (result < 0) throw Error(static_cast<Status>(result), errorOffset);
    }

    /// Non-throwing forms: the status and error offset go to the out
    /// arguments.
    static std::optional<Regex> tryCompile(std::string_view pattern, Options options, Status& status,
                                           int32_t& errorOffset) {
        return tryCompile(pattern, options.letters(), status, errorOffset);
    }
    static std::optional<Regex> tryCompile(std::string_view pattern, std::string_view letters, Status& status,
                                           int32_t& errorOffset) {
        Regex re(Unchecked{}, pattern, letters);
        errorOffset = -1;
        const OlkResult result = re.compile(errorOffset);
        status = static_cast<Status>(result);
        if (result < 0) return std::nullopt;
        return re;
    }

    Regex(const Regex& other) : Regex(Unchecked{}, other.pattern_, other.options_.letters()) {
        settings_ = other.settings_;
        int32_t errorOffset = -1;
        detail::check(compile(errorOffset));
    }
    Regex& operator=(const Regex& other) {
        if (this != &other) *this = Regex(other);
        return *this;
    }
    Regex(Regex&&) noexcept = default;
    Regex& operator=(Regex&&) noexcept = default;

    std::string_view pattern() const noexcept { return pattern_; }
    Options options() const noexcept { return options_; }
    /// The number of capturing groups.
    size_t groupCount() const { return static_cast<size_t>(scratch_->slotCount() - 1); }

    /// The match limit of every search (default 10000; see olkch.h).  Not
    /// while another thread uses this Regex.
    void setMatchLimit(int32_t limit) {
        if (limit < 0) throw Error(Status::NegativeLength);
        settings_.matchLimit = limit;
        scratch_->clear();
    }
    /// false: start positions step by bytes; true (default): by UTF-8
    /// characters.  Not while another thread uses this Regex.
    void setTextFormat(bool utf8) {
        settings_.utf8 = utf8;
        scratch_->clear();
    }

    /// The first match and its groups, or nullopt.  Throws olk::Error on
    /// Status::MatchLimit.
    std::optional<Match> find(std::string_view subject) const {
        subject = detail::nonNull(subject);
        return findIn(detail::Form::Plain, subject, subject);
    }

    /// The first match that starts at `from` or later (nullopt when `from`
    /// is past the end).  The search starts at `from`, while `^`, `\A`, `\G`,
    /// `\b` and `\B` still see the text before it.  In the UTF-8 text format
    /// give a character boundary (from inside a character, the first start
    /// tried may be the next character).  The C interface searches from the
    /// start of what it is given, so a pattern with look-behind, which may
    /// look any distance back, throws Status::BadArg for a `from` above 0:
    /// use matchesIn(), or find(subject.substr(from)) to let it see only
    /// the rest.
    std::optional<Match> find(std::string_view subject, size_t from) const {
        subject = detail::nonNull(subject);
        if (from == 0) return find(subject);
        if (from > subject.size()) return std::nullopt;
        switch (resumeFormAt(subject, from, false)) {
            case Resume::Here: return findIn(detail::Form::Plain, subject, subject.substr(from));
            case Resume::ByteBefore: return findIn(detail::Form::AfterByte, subject, subject.substr(from - 1));
            case Resume::FromStart: break;
        }
        throw Error(Status::BadArg);
    }

    /// The match of the whole subject, if the pattern can match all of it
    /// (trying every way it can, as `\A(?:pattern)\z` does).
    std::optional<Match> fullMatch(std::string_view subject) const {
        subject = detail::nonNull(subject);
        return findIn(detail::Form::Whole, subject, subject);
    }

    /// Every match left to right with all its groups, as the library's
    /// global search finds them: the whole subject is searched at once, so
    /// ^, \b and look-behind see the real text before each match; after an
    /// empty match a non-empty one at the same place is reported too, then
    /// the search goes on after it (or one character further).
    std::vector<Match> matches(std::string_view subject) const;

    /// The same matches one at a time, in constant memory: a C++20 input
    /// range, e.g. `for (const olk::Match& m : re.matchesIn(text))`.  The
    /// range refers to this Regex and to the subject, which must outlive it.
    MatchRange matchesIn(std::string_view subject) const&;

    /// The subject with the first match replaced by the expansion of format
    /// (every match when the options hold Global).  The output buffer and
    /// the span array grow until the whole subject has been replaced.
    std::string replace(std::string_view subject, const Format& format) const {
        return global() ? replaceAll(subject, format) : replaceWith(detail::Form::Plain, subject, format);
    }
    std::string replace(std::string_view subject, std::string_view format) const {
        return replace(subject, Format(format));
    }
    /// The subject with every match replaced, whatever the options say.
    std::string replaceAll(std::string_view subject, const Format& format) const {
        return replaceWith(detail::Form::Global, subject, format);
    }
    std::string replaceAll(std::string_view subject, std::string_view format) const {
        return replaceAll(subject, Format(format));
    }

    /// The same with the text that `replacement(match)` returns (anything
    /// that converts to std::string_view) in place of each match.
    template <class Replacement>
        requires std::invocable<Replacement&, const Match&> &&
                 std::convertible_to<std::invoke_result_t<Replacement&, const Match&>, std::string_view>
    std::string replace(std::string_view subject, Replacement&& replacement) const;
    template <class Replacement>
        requires std::invocable<Replacement&, const Match&> &&
                 std::convertible_to<std::invoke_result_t<Replacement&, const Match&>, std::string_view>
    std::string replaceAll(std::string_view subject, Replacement&& replacement) const;

    // A match would point into a temporary string, and a range into a
    // temporary Regex.
    template <class S>
        requires detail::TemporaryString<S>
    std::optional<Match> find(S&&) const = delete;
    template <class S>
        requires detail::TemporaryString<S>
    std::optional<Match> find(S&&, size_t) const = delete;
    template <class S>
        requires detail::TemporaryString<S>
    std::optional<Match> fullMatch(S&&) const = delete;
    template <class S>
        requires detail::TemporaryString<S>
    std::vector<Match> matches(S&&) const = delete;
    template <class S>
        requires detail::TemporaryString<S>
    MatchRange matchesIn(S&&) const& = delete;
    MatchRange matchesIn(std::string_view) const&& = delete;

private:
    friend class MatchRange;

    // Where a search that starts later than the subject start can run: on
    // the text from there (nothing in the pattern looks before a start), from
    // one byte before with the AfterByte form (only ^ \A \G \b \B look back,
    // and no further than one byte), or only from the subject start.
    enum class Resume { Here, ByteBefore, FromStart };

    // exact: the form must try exactly the start positions a search of the
    // text from `at` tries; otherwise one that starts inside a character may
    // go on to the next character.
    Resume resumeFormAt(std::string_view subject, size_t at, bool exact) const {
        if (!before_.any()) return Resume::Here;
        if (before_.lookBehind) return Resume::FromStart;
        // The text start looks like a non-word byte to \b and \B, and like a
        // newline to a multi-line ^ (except at the very end).
        const auto before = static_cast<unsigned char>(subject[at - 1]);
        const bool caretAgrees = !before_.caret || (before_.caretMultiLine && before == '\n' && at < subject.size());
        const bool boundariesAgree = !before_.wordBoundaries || !isWordByte(before);
        if (!before_.textStart && caretAgrees && boundariesAgree) return Resume::Here;
        // From one byte before, the first start tried moves on by the length
        // of the character there: one byte, unless it may lead a longer one.
        if (exact && utf8() && before >= 0xC0) return Resume::FromStart;
        return scratch_->compiles(detail::Form::AfterByte) ? Resume::ByteBefore : Resume::FromStart;
    }

    static bool isWordByte(unsigned char b) noexcept {
        return (b >= '0' && b <= '9') || (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || b == '_';
    }

    struct Unchecked {};
    Regex(Unchecked, std::string_view pattern, std::string_view letters)
        : pattern_(pattern),
          letters_(withoutGlobal(letters)),
          options_(Options::fromLetters(letters).value_or(Options())),
          before_(detail::textBefore(pattern, letters)),
          scratch_(std::make_unique<detail::Scratch>(pattern_, letters_)) {}

    static std::string withoutGlobal(std::string_view letters) {
        std::string kept;
        for (char c : letters)
            if (c != 'g') kept += c;
        return kept;
    }

    OlkResult compile(int32_t& errorOffset) {
        if (const size_t zero = pattern_.find('\0'); zero != std::string::npos) {
            errorOffset = static_cast<int32_t>(zero);
            return olkResultBadArg;
        }
        // The C function reads the letters up to a zero byte; one inside
        // is a letter that names no option, like any other.
        if (letters_.find('\0') != std::string::npos) {
            errorOffset = 0;
            return olkResultRegExpOption;
        }
        return scratch_->compileFirst(settings_, errorOffset);
    }

    bool global() const noexcept { return options_.has(Option::Global); }
    bool utf8() const noexcept { return settings_.utf8.value_or(true); }
    size_t slotCount() const { return static_cast<size_t>(scratch_->slotCount()); }

    // One single search of `text` (a tail of subject) with the form.
    std::optional<Match> findIn(detail::Form form, std::string_view subject, std::string_view text) const {
        std::vector<OlkMatchSpan> spans(slotCount());
        int32_t count = detail::length32(spans.size());
        const detail::Scratch::Lease lease = scratch_->lease(form, settings_);
        const OlkResult result =
            olksRegExpFind_8u(detail::bytes(text), detail::length32(text.size()), lease.state(), spans.data(), &count);
        if (result < 0) throw Error(static_cast<Status>(result));
        if (count == 0) return std::nullopt;
        spans.resize(static_cast<size_t>(count));
        return Match(subject, std::move(spans));
    }

    // A global search of text with every slot of each match, the whole match
    // first, into spans; the number of spans written.  The replacement
    // reports those spans; with no format item and a one-byte destination
    // it writes nothing.  It refuses an empty text.
    int32_t searchAllSlots(detail::Form form, std::string_view text, std::vector<OlkMatchSpan>& spans) const {
        alignas(8) std::byte formatStorage[OLK_REPLACE_FORMAT_SIZE(0)];
        OlkReplaceFormat* noItems = reinterpret_cast<OlkReplaceFormat*>(formatStorage);
        detail::check(olksRegExpReplaceInit("", noItems));
        const detail::Scratch::Lease lease = scratch_->lease(form, settings_);
        int32_t consumed = detail::length32(text.size());
        uint8_t scratch = 0;
        int32_t written = 1;
        int32_t count = detail::length32(spans.size());
        const OlkResult result = olksRegExpReplace_8u(detail::bytes(text), &consumed, &scratch, &written,
                                                      spans.data(), &count, lease.state(), noItems);
        if (result < 0) throw Error(static_cast<Status>(result));
        return count;
    }

    std::string replaceWith(detail::Form form, std::string_view subject, const Format& format) const;
    std::string replaceEmptySubject(detail::Form form, const Format& format) const;

    std::string pattern_;
    std::string letters_;  // without "g"
    Options options_;
    detail::TextBefore before_;
    detail::Settings settings_;
    std::unique_ptr<detail::Scratch> scratch_;
};

}  // namespace olk

#include "match_range.hpp"
