// olkch/detail/scratch.hpp: the compiled objects behind an olk::Regex.
//
// A compiled pattern is also the working memory of the search that runs it,
// so a Regex keeps a pool of compiled objects per form of its pattern and
// lends one to each search for the time of the call: searches on different
// threads never share one, and a thread that searches again reuses what an
// earlier search gave back.
#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "../status.hpp"

namespace olk::detail {

// The forms a pattern R is compiled in.  The wrapped forms add no capturing
// group, so R's groups keep their numbers.
enum class Form : size_t {
    Plain,             // R
    Global,            // R with "g"
    Whole,             // \A(?:R)\z: a match of the whole subject
    AfterByte,         // (?<=(?s:.))(?:R): searched from one byte before a start position
    AfterByteGlobal,   // the same with "g"
    GroupCount,        // |R: matches the empty subject at once with every slot
};
inline constexpr size_t kFormCount = 6;

// What a pattern reads before the place where a match attempt starts.  A
// search that starts later than the subject start gets this much of the
// text before it right only by looking at it.  The scan is conservative: a
// "^" in a class or "\b" quoted with \Q counts too.
struct TextBefore {
    bool startAssertions = false;  // ^ \A \G: true only at the subject start (^ also after a newline)
    bool wordBoundaries = false;   // \b \B: the byte before
    bool lookBehind = false;       // (?<= (?<!: any number of characters before
    bool any() const noexcept { return startAssertions || wordBoundaries || lookBehind; }
};

inline TextBefore textBefore(std::string_view pattern) noexcept {
    TextBefore before;
    for (size_t i = 0; i < pattern.size(); ++i) {
        const char c = pattern[i];
        if (c == '^') before.startAssertions = true;
        if (c == '(' && pattern.substr(i + 1, 2) == "?<") before.lookBehind = true;
        if (c != '\\' || i + 1 == pattern.size()) continue;
        const char escaped = pattern[++i];
        if (escaped == 'A' || escaped == 'G') before.startAssertions = true;
        if (escaped == 'b' || escaped == 'B') before.wordBoundaries = true;
        if (escaped == 'c') ++i;  // "\c" takes the next byte, whatever it is
        if (escaped == 'Q') {     // quoted text up to "\E" is literal
            const size_t end = pattern.find("\\E", i + 1);
            i = end == std::string_view::npos ? pattern.size() : end + 1;
        }
    }
    return before;
}

// The text of a form.  "\E" closes a quote that R leaves open; the newline
// ends an extended-syntax comment that R ends in (tried when the text
// without it does not compile).
inline std::string formText(Form form, std::string_view pattern, bool endComment) {
    // Built by appending: GCC 12 warns falsely about "literal" + std::string.
    std::string text;
    const auto wrap = [&](std::string_view before, std::string_view after) {
        text.append(before).append(pattern).append(endComment ? "\n\\E" : "\\E").append(after);
    };
    switch (form) {
        case Form::Plain:
        case Form::Global: text.append(pattern); break;
        case Form::Whole: wrap("\\A(?:", ")\\z"); break;
        case Form::AfterByte:
        case Form::AfterByteGlobal: wrap("(?<=(?s:.))(?:", ")"); break;
        case Form::GroupCount: text.append("|").append(pattern); break;
    }
    return text;
}

inline bool formIsWrapped(Form form) noexcept {
    return form == Form::Whole || form == Form::AfterByte || form == Form::AfterByteGlobal;
}

inline bool formIsGlobal(Form form) noexcept { return form == Form::Global || form == Form::AfterByteGlobal; }

// Run-time settings of the compiled objects of one Regex.
struct Settings {
    std::optional<int32_t> matchLimit;
    std::optional<bool> utf8;
};

using PatternMemory = std::unique_ptr<std::byte[]>;

inline OlkPatternState* stateOf(const PatternMemory& memory) noexcept {
    return reinterpret_cast<OlkPatternState*>(memory.get());
}

// Compiles text with the option letters into fresh memory.
inline OlkResult compilePattern(const std::string& text, const std::string& letters, PatternMemory& memory,
                                int32_t& errorOffset) {
    int32_t size = 0;
    const OlkResult sized = olksRegExpGetSize(text.c_str(), &size);
    if (sized < 0) return sized;
    memory = std::make_unique<std::byte[]>(static_cast<size_t>(size));
    return olksRegExpInit(text.c_str(), letters.c_str(), stateOf(memory), &errorOffset);
}

inline void applySettings(OlkPatternState* state, const Settings& settings) {
    if (settings.matchLimit) check(olksRegExpSetMatchLimit(*settings.matchLimit, state));
    if (settings.utf8) check(olksRegExpSetFormat(*settings.utf8 ? 1 : 0, state));
}

// The idle compiled objects of every form of one pattern.
class Scratch {
public:
    Scratch(std::string pattern, std::string letters) : pattern_(std::move(pattern)), letters_(std::move(letters)) {}
    Scratch(const Scratch&) = delete;
    Scratch& operator=(const Scratch&) = delete;

    // One compiled object, the caller's alone until the lease ends.
    class Lease {
    public:
        Lease(const Scratch* owner, Form form, PatternMemory memory) noexcept
            : owner_(owner), form_(form), memory_(std::move(memory)) {}
        Lease(Lease&& other) noexcept = default;
        Lease& operator=(Lease&&) = delete;
        ~Lease() {
            if (memory_) owner_->giveBack(form_, std::move(memory_));
        }
        OlkPatternState* state() const noexcept { return stateOf(memory_); }

    private:
        const Scratch* owner_;
        Form form_;
        PatternMemory memory_;
    };

    // Compiles the plain form; on an error returns its status and offset
    // and keeps nothing.  On success the object is the first idle one.
    OlkResult compileFirst(const Settings& settings, int32_t& errorOffset) {
        PatternMemory memory;
        const OlkResult result = compilePattern(pattern_, letters_, memory, errorOffset);
        if (result < 0) return result;
        applySettings(stateOf(memory), settings);
        giveBack(Form::Plain, std::move(memory));
        return result;
    }

    // An idle object of the form, or a new one.  Throws olk::Error when the
    // form does not compile (only a wrapped form can fail, at the limits of
    // groups and nesting).
    Lease lease(Form form, const Settings& settings) const {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            std::vector<PatternMemory>& idle = idle_[static_cast<size_t>(form)];
            if (!idle.empty()) {
                PatternMemory memory = std::move(idle.back());
                idle.pop_back();
                return Lease(this, form, std::move(memory));
            }
        }
        PatternMemory memory;
        const OlkResult result = compileForm(form, memory);
        if (result < 0) throw Error(static_cast<Status>(result));
        applySettings(stateOf(memory), settings);
        return Lease(this, form, std::move(memory));
    }

    // Whether the form compiles; remembered after the first answer.
    bool compiles(Form form) const {
        const size_t index = static_cast<size_t>(form);
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (known_[index]) return usable_[index];
        }
        PatternMemory memory;
        const bool usable = compileForm(form, memory) >= 0;
        std::lock_guard<std::mutex> lock(mutex_);
        known_[index] = true;
        usable_[index] = usable;
        return usable;
    }

    // The pattern's capture-slot count: its groups plus one.
    int32_t slotCount() const {
        int32_t slots = slots_.load(std::memory_order_relaxed);
        if (slots < 0) {
            slots = countSlots();
            slots_.store(slots, std::memory_order_relaxed);
        }
        return slots;
    }

    // Drops the idle objects, so that later ones take new settings.
    void clear() {
        std::lock_guard<std::mutex> lock(mutex_);
        for (std::vector<PatternMemory>& idle : idle_) idle.clear();
    }

    const std::string& pattern() const noexcept { return pattern_; }
    const std::string& letters() const noexcept { return letters_; }

private:
    OlkResult compileForm(Form form, PatternMemory& memory) const {
        const std::string letters = formIsGlobal(form) ? letters_ + "g" : letters_;
        int32_t errorOffset = -1;
        OlkResult result = compilePattern(formText(form, pattern_, false), letters, memory, errorOffset);
        if (result < 0 && formIsWrapped(form))
            result = compilePattern(formText(form, pattern_, true), letters, memory, errorOffset);
        return result;
    }

    // "|R" matches the empty subject with its empty first alternative, so
    // the search reports every slot without running R.  Default settings:
    // a match limit of 0 would refuse even that.
    int32_t countSlots() const {
        constexpr int32_t kMostSlots = 1000;
        PatternMemory memory;
        if (compileForm(Form::GroupCount, memory) < 0) return kMostSlots;
        std::vector<OlkMatchSpan> spans(kMostSlots);
        int32_t count = kMostSlots;
        const OlkResult result = olksRegExpFind_8u(bytes(""), 0, stateOf(memory), spans.data(), &count);
        return result >= 0 && count > 0 ? count : kMostSlots;
    }

    // An object that cannot be kept (no memory for the list) is freed.
    void giveBack(Form form, PatternMemory memory) const noexcept {
        std::lock_guard<std::mutex> lock(mutex_);
        try {
            idle_[static_cast<size_t>(form)].push_back(std::move(memory));
        } catch (...) {
        }
    }

    std::string pattern_;
    std::string letters_;  // without "g"
    mutable std::mutex mutex_;
    mutable std::array<std::vector<PatternMemory>, kFormCount> idle_;
    mutable std::array<bool, kFormCount> known_{};
    mutable std::array<bool, kFormCount> usable_{};
    mutable std::atomic<int32_t> slots_{-1};
};

}  // namespace olk::detail
