// olkch/match_range.hpp: the lazy range of matches and the members of
// olk::Regex built on it (included by olkch/regex.hpp).
#pragma once

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <ranges>
#include <string>
#include <string_view>
#include <vector>

namespace olk {

/// The matches of one global search of a subject, found a batch at a time.
///
/// Each batch is one global search of the library that stops when its span
/// array is full; the next one starts where the whole-subject search would
/// go on.  The text before that place matters only to `^`, `\A`, `\G`, `\b`,
/// `\B` and look-behind: without them the batch searches the rest of the
/// subject, with only the first five it searches from one byte before, and
/// with look-behind (which may look any distance back) it searches the
/// whole subject again with room for every match so far.
class MatchRange : public std::ranges::view_base {
public:
    class iterator {
    public:
        using value_type = Match;
        using difference_type = std::ptrdiff_t;
        using reference = const Match&;
        using iterator_concept = std::input_iterator_tag;

        iterator() = default;
        reference operator*() const noexcept { return current_; }
        const Match* operator->() const noexcept { return &current_; }
        iterator& operator++() {
            advance();
            return *this;
        }
        void operator++(int) { advance(); }
        friend bool operator==(const iterator& it, std::default_sentinel_t) noexcept { return it.done_; }

    private:
        friend class MatchRange;

        // Matches of one batch: k matches of `slots` spans each.
        size_t matchesInBatch() const noexcept { return batchSpans_ / slots_; }
        const OlkMatchSpan& whole(size_t k) const noexcept { return spans_[k * slots_]; }
        size_t startOf(size_t k) const noexcept {
            return static_cast<size_t>(whole(k).ptr - reinterpret_cast<const uint8_t*>(subject_.data()));
        }
        bool emptyAt(size_t k, size_t at) const noexcept { return whole(k).len == 0 && startOf(k) == at; }

        iterator(const Regex* re, std::string_view subject, bool fromStartOnly)
            : re_(re), subject_(subject), slots_(re->slotCount()), fromStartOnly_(fromStartOnly) {
            // Enough matches per batch that one batch always gives at least
            // one new match (see planNextBatch), about 16 KiB of spans.
            perBatch_ = std::max<size_t>(4, 1024 / slots_);
            subject_ = detail::nonNull(subject_);
            if (subject_.empty()) {
                matchAtTheEnd();
            } else {
                fetch();
            }
            show();
        }

        void advance() {
            ++next_;
            if (next_ < take_) return show();
            if (last_) {
                done_ = true;
                return;
            }
            fetch();
            show();
        }

        void show() {
            if (next_ >= take_) {
                done_ = true;
                return;
            }
            done_ = false;
            current_.subject_ = subject_;
            current_.spans_.assign(spans_.begin() + static_cast<std::ptrdiff_t>(next_ * slots_),
                                   spans_.begin() + static_cast<std::ptrdiff_t>((next_ + 1) * slots_));
        }

        // The next batch: from resumeAt_ where the text before it does not
        // matter, else the whole subject again with room for every match so
        // far and a batch more.
        void fetch() {
            if (fromStartOnly_) return fetchFromStart();
            const Regex::Resume resume =
                resumeAt_ == 0 ? Regex::Resume::Here : re_->resumeFormAt(subject_, resumeAt_, true);
            if (resume == Regex::Resume::FromStart) return fetchFromStart();
            if (resume == Regex::Resume::Here && resumeAt_ == subject_.size()) return matchAtTheEnd();
            const size_t from = resume == Regex::Resume::ByteBefore ? resumeAt_ - 1 : resumeAt_;
            const auto form = resume == Regex::Resume::ByteBefore ? detail::Form::AfterByteGlobal : detail::Form::Global;
            search(form, subject_.substr(from), perBatch_);
            next_ = skipEmptyAt_ && matchesInBatch() > 0 && emptyAt(0, resumeAt_) ? 1 : 0;
            planNextBatch();
        }

        void fetchFromStart() {
            fromStartOnly_ = true;
            const size_t room = std::max(2 * capacityFromStart_, taken_ + perBatch_);
            capacityFromStart_ = room;
            search(detail::Form::Global, subject_, room);
            next_ = std::min(taken_, matchesInBatch());
            take_ = matchesInBatch();
            last_ = batchSpans_ < spans_.size();
            taken_ = take_;
        }

        void search(detail::Form form, std::string_view text, size_t matches) {
            spans_.resize(matches * slots_);
            batchSpans_ = static_cast<size_t>(re_->searchAllSlots(form, text, spans_));
        }

        // What to take of a batch and where the next one starts.  A full
        // batch may have stopped right after an empty match, before trying
        // for a non-empty one at its place: the next batch starts there and
        // drops the empty match it finds first.  A full batch that ends with
        // such a pair is taken without the pair, which the next batch finds
        // again: the search goes on after the non-empty match by at least
        // a character, which only the search knows.
        void planNextBatch() {
            const size_t k = matchesInBatch();
            take_ = k;
            last_ = batchSpans_ < spans_.size();
            skipEmptyAt_ = false;
            if (last_ || k == 0) return;
            const size_t s = startOf(k - 1);
            if (whole(k - 1).len == 0) {
                resumeAt_ = s;
                skipEmptyAt_ = true;
            } else if (k >= 2 && emptyAt(k - 2, s)) {
                take_ = k - 2;
                resumeAt_ = s;
            } else {
                resumeAt_ = s + static_cast<size_t>(whole(k - 1).len);
            }
            preferAPlainStart();
            taken_ += take_ - next_;
        }

        // The search from the start of one of the batch's matches finds that
        // match first, so the next batch may start there instead: at the
        // latest one where the text before does not matter, if the place
        // chosen above is not one (a batch searched from there keeps the
        // pattern's own fast paths).
        void preferAPlainStart() {
            if (re_->resumeFormAt(subject_, resumeAt_, true) == Regex::Resume::Here) return;
            for (size_t j = take_; j-- > next_ + 1;) {
                const size_t start = startOf(j);
                if (start == 0 || re_->resumeFormAt(subject_, start, true) != Regex::Resume::Here) continue;
                take_ = j;
                resumeAt_ = start;
                skipEmptyAt_ = emptyAt(j - 1, start);  // shown already; found again first
                return;
            }
        }

        // At the end of the subject (or in an empty one) the search can find
        // one empty match; the replacement that gives every slot refuses an
        // empty text, the single search gives them too.  Only where nothing
        // before the end matters to the pattern.
        void matchAtTheEnd() {
            last_ = true;
            next_ = 0;
            take_ = 0;
            const std::optional<Match> m =
                re_->findIn(detail::Form::Plain, subject_, subject_.substr(subject_.size()));
            if (!m || (skipEmptyAt_ && resumeAt_ == subject_.size())) return;
            spans_.assign(slots_, OlkMatchSpan{nullptr, -1});
            std::copy(m->spans().begin(), m->spans().end(), spans_.begin());
            batchSpans_ = slots_;
            take_ = 1;
        }

        const Regex* re_ = nullptr;
        std::string_view subject_;
        size_t slots_ = 1;
        size_t perBatch_ = 4;
        bool fromStartOnly_ = false;
        std::vector<OlkMatchSpan> spans_;
        size_t batchSpans_ = 0;
        size_t next_ = 0;              // the batch's match on show
        size_t take_ = 0;              // the batch's matches to show
        bool last_ = true;             // no batch after this one
        size_t resumeAt_ = 0;          // where the next batch starts
        bool skipEmptyAt_ = false;     // the empty match there was shown already
        size_t taken_ = 0;             // matches shown in all batches, when searching from the start
        size_t capacityFromStart_ = 0;
        bool done_ = true;
        Match current_;
    };

    MatchRange() = default;
    iterator begin() const { return iterator(re_, subject_, fromStartOnly_); }
    std::default_sentinel_t end() const noexcept { return {}; }

private:
    friend class Regex;
    MatchRange(const Regex* re, std::string_view subject, bool fromStartOnly) noexcept
        : re_(re), subject_(subject), fromStartOnly_(fromStartOnly) {}

    const Regex* re_ = nullptr;
    std::string_view subject_;
    bool fromStartOnly_ = false;
};

inline MatchRange Regex::matchesIn(std::string_view subject) const& { return MatchRange(this, subject, false); }

// One whole-subject search with room for every match: fastest when every
// match is wanted at once.
inline std::vector<Match> Regex::matches(std::string_view subject) const {
    std::vector<Match> all;
    for (const Match& m : MatchRange(this, subject, true)) all.push_back(m);
    return all;
}

template <class Replacement>
    requires std::invocable<Replacement&, const Match&> &&
             std::convertible_to<std::invoke_result_t<Replacement&, const Match&>, std::string_view>
std::string Regex::replaceAll(std::string_view subject, Replacement&& replacement) const {
    subject = detail::nonNull(subject);
    std::string out;
    size_t copied = 0;
    // An empty match and a non-empty one at its place are both replaced; the
    // text between matches is copied once.
    for (const Match& m : matchesIn(subject)) {
        out.append(subject.substr(copied, m.position() - std::min(copied, m.position())));
        out.append(std::string_view(std::invoke(replacement, m)));
        copied = std::max(copied, m.endPosition());
    }
    out.append(subject.substr(copied));
    return out;
}

template <class Replacement>
    requires std::invocable<Replacement&, const Match&> &&
             std::convertible_to<std::invoke_result_t<Replacement&, const Match&>, std::string_view>
std::string Regex::replace(std::string_view subject, Replacement&& replacement) const {
    if (global()) return replaceAll(subject, std::forward<Replacement>(replacement));
    subject = detail::nonNull(subject);
    const std::optional<Match> m = find(subject);
    if (!m) return std::string(subject);
    std::string out(subject.substr(0, m->position()));
    out.append(std::string_view(std::invoke(replacement, *m)));
    out.append(subject.substr(m->endPosition()));
    return out;
}

inline std::string Regex::replaceWith(detail::Form form, std::string_view subject, const Format& format) const {
    subject = detail::nonNull(subject);
    if (subject.empty()) return replaceEmptySubject(form, format);
    const bool global = form == detail::Form::Global;
    std::string out(subject.size() + subject.size() / 2 + 64, '\0');
    std::vector<OlkMatchSpan> spans(std::max<size_t>(64, slotCount()));
    // One compiled object for the whole replacement: every retry searches
    // with it again.
    const detail::Scratch::Lease lease = scratch_->lease(form, settings_);
    for (;;) {
        int32_t consumed = detail::length32(subject.size());
        int32_t written = detail::length32(out.size());
        int32_t count = detail::length32(spans.size());
        const OlkResult r = olksRegExpReplace_8u(detail::bytes(subject), &consumed,
                                                 reinterpret_cast<uint8_t*>(out.data()), &written, spans.data(),
                                                 &count, lease.state(), format.object());
        if (r < 0) throw Error(static_cast<Status>(r));
        // A global replacement stops replacing when the span array is full.
        const bool spansFull = global && count == static_cast<int32_t>(spans.size());
        if (consumed == static_cast<int32_t>(subject.size()) && !spansFull) {
            out.resize(static_cast<size_t>(written));
            return out;
        }
        if (spansFull) spans.resize(spans.size() * 4);
        if (consumed < static_cast<int32_t>(subject.size())) out.resize(out.size() * 2 + 64);
    }
}

// The C function refuses an empty source.  The one match an empty subject
// can have is empty, with every group empty or unset, so the expansion is
// the format's literal text: what replacing the empty match at the start of
// a one-byte text writes before that byte.
inline std::string Regex::replaceEmptySubject(detail::Form form, const Format& format) const {
    if (!findIn(form == detail::Form::Global ? detail::Form::Plain : form, std::string_view(""), std::string_view("")))
        return std::string();
    const Regex atStart("\\A");
    std::string expanded = atStart.replaceWith(detail::Form::Plain, "\n", format);
    expanded.pop_back();
    return expanded;
}

}  // namespace olk
