// olkch/detail/scratch.hpp: the compiled objects behind an olk::Regex.
//
// A compiled pattern is also the working memory of the search that runs it,
// so each search of a Regex leases a compiled object of its own for the time
// of the call: searches on different threads never share one.  After the
// call the object stays with the thread (a few per thread, the least
// recently used going back to the Regex's pool), so a thread that searches
// again finds its own object without a lock and without moving 48 KB of
// memory between processor caches.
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
// "^" in a class counts too.
struct TextBefore {
    bool textStart = false;        // \A \G: only at the subject start
    bool caret = false;            // ^: at the subject start, with "m" also after a newline
    bool caretMultiLine = false;   // every ^ is multi-line: "m" or a leading "(?m)", never turned off
    bool wordBoundaries = false;   // \b \B: the byte before
    bool lookBehind = false;       // (?<= (?<!: any number of characters before
    bool any() const noexcept { return textStart || caret || wordBoundaries || lookBehind; }
};

// Whether an inline option group ("(?" and option letters) turns an option
// off somewhere: "(?-m)", "(?i-m:".
inline bool turnsAnOptionOff(std::string_view pattern) noexcept {
    for (size_t at = pattern.find("(?"); at != std::string_view::npos; at = pattern.find("(?", at + 1)) {
        for (size_t i = at + 2; i < pattern.size(); ++i) {
            const char c = pattern[i];
            if (c == '-') return true;
            if (c != 'i' && c != 'm' && c != 's' && c != 'x') break;
        }
    }
    return false;
}

inline TextBefore textBefore(std::string_view pattern, std::string_view letters) noexcept {
    TextBefore before;
    for (size_t i = 0; i < pattern.size(); ++i) {
        const char c = pattern[i];
        if (c == '^') before.caret = true;
        if (c == '(' && pattern.substr(i + 1, 2) == "?<") before.lookBehind = true;
        if (c != '\\' || i + 1 == pattern.size()) continue;
        const char escaped = pattern[++i];
        if (escaped == 'A' || escaped == 'G') before.textStart = true;
        if (escaped == 'b' || escaped == 'B') before.wordBoundaries = true;
        if (escaped == 'c') ++i;  // "\c" takes the next byte, whatever it is
        if (escaped == 'Q') {     // quoted text up to "\E" is literal
            const size_t end = pattern.find("\\E", i + 1);
            i = end == std::string_view::npos ? pattern.size() : end + 1;
        }
    }
    const bool multiLine = letters.find('m') != std::string_view::npos || pattern.substr(0, 4) == "(?m)";
    before.caretMultiLine = multiLine && !turnsAnOptionOff(pattern);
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

// Idle compiled objects of every form of one pattern, shared by threads.
// The generation changes with the settings: older objects are not lent.
struct Pool {
    std::mutex mutex;
    std::array<std::vector<PatternMemory>, kFormCount> idle;
    std::atomic<uint64_t> generation{0};

    // An object that cannot be kept (no memory for the list) is freed.
    void keep(Form form, uint64_t objectGeneration, PatternMemory memory) noexcept {
        std::lock_guard<std::mutex> lock(mutex);
        if (objectGeneration != generation.load(std::memory_order_relaxed)) return;
        try {
            idle[static_cast<size_t>(form)].push_back(std::move(memory));
        } catch (...) {
        }
    }
};

// The objects a thread used last, so that a thread searching again gets
// the object it had (still in its cache) without a lock.  An entry whose
// pool is gone is freed; one pushed out goes back to its pool.
class ThreadObjects {
public:
    PatternMemory take(const Pool* pool, Form form, uint64_t generation) noexcept {
        for (Entry& e : entries_) {
            if (e.key != pool || e.form != form || !e.memory) continue;
            if (e.generation != generation || e.pool.expired()) {
                e = Entry();
                continue;
            }
            e.key = nullptr;
            return std::move(e.memory);
        }
        return nullptr;
    }

    void put(const std::shared_ptr<Pool>& pool, Form form, uint64_t generation, PatternMemory memory) noexcept {
        Entry* slot = &entries_[0];
        for (Entry& e : entries_) {
            if (!e.memory) {
                slot = &e;
                break;
            }
            if (e.used < slot->used) slot = &e;
        }
        if (slot->memory)
            if (const std::shared_ptr<Pool> owner = slot->pool.lock())
                owner->keep(slot->form, slot->generation, std::move(slot->memory));
        *slot = Entry{pool, pool.get(), form, generation, ++clock_, std::move(memory)};
    }

    static ThreadObjects& mine() noexcept {
        thread_local ThreadObjects objects;
        return objects;
    }

private:
    struct Entry {
        std::weak_ptr<Pool> pool;
        const Pool* key = nullptr;
        Form form = Form::Plain;
        uint64_t generation = 0;
        uint64_t used = 0;
        PatternMemory memory;
    };
    static constexpr size_t kEntries = 8;
    std::array<Entry, kEntries> entries_{};
    uint64_t clock_ = 0;
};

// The compiled objects of one pattern: each search leases one.
class Scratch {
public:
    Scratch(std::string pattern, std::string letters)
        : pattern_(std::move(pattern)), letters_(std::move(letters)), pool_(std::make_shared<Pool>()) {}
    Scratch(const Scratch&) = delete;
    Scratch& operator=(const Scratch&) = delete;

    // One compiled object, the caller's alone until the lease ends, when it
    // goes to the thread's cache.
    class Lease {
    public:
        Lease(const Scratch* owner, Form form, uint64_t generation, PatternMemory memory) noexcept
            : owner_(owner), form_(form), generation_(generation), memory_(std::move(memory)) {}
        Lease(Lease&& other) noexcept = default;
        Lease& operator=(Lease&&) = delete;
        ~Lease() {
            if (memory_) ThreadObjects::mine().put(owner_->pool_, form_, generation_, std::move(memory_));
        }
        OlkPatternState* state() const noexcept { return stateOf(memory_); }

    private:
        const Scratch* owner_;
        Form form_;
        uint64_t generation_;
        PatternMemory memory_;
    };

    // Compiles the plain form; on an error returns its status and offset
    // and keeps nothing.  On success the object is the first idle one.
    OlkResult compileFirst(const Settings& settings, int32_t& errorOffset) {
        PatternMemory memory;
        const OlkResult result = compilePattern(pattern_, letters_, memory, errorOffset);
        if (result < 0) return result;
        applySettings(stateOf(memory), settings);
        pool_->keep(Form::Plain, pool_->generation.load(), std::move(memory));
        return result;
    }

    // The thread's own object of the form, an idle one, or a new one.
    // Throws olk::Error when the form does not compile (only a wrapped form
    // can fail, at the limits of groups and nesting).
    Lease lease(Form form, const Settings& settings) const {
        const uint64_t generation = pool_->generation.load(std::memory_order_relaxed);
        if (PatternMemory mine = ThreadObjects::mine().take(pool_.get(), form, generation))
            return Lease(this, form, generation, std::move(mine));
        {
            std::lock_guard<std::mutex> lock(pool_->mutex);
            std::vector<PatternMemory>& idle = pool_->idle[static_cast<size_t>(form)];
            if (!idle.empty()) {
                PatternMemory memory = std::move(idle.back());
                idle.pop_back();
                return Lease(this, form, generation, std::move(memory));
            }
        }
        PatternMemory memory;
        const OlkResult result = compileForm(form, memory);
        if (result < 0) throw Error(static_cast<Status>(result));
        applySettings(stateOf(memory), settings);
        return Lease(this, form, generation, std::move(memory));
    }

    // Whether the form compiles; remembered after the first answer.
    bool compiles(Form form) const {
        const size_t index = static_cast<size_t>(form);
        {
            std::lock_guard<std::mutex> lock(pool_->mutex);
            if (known_[index]) return usable_[index];
        }
        PatternMemory memory;
        const bool usable = compileForm(form, memory) >= 0;
        std::lock_guard<std::mutex> lock(pool_->mutex);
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

    // Settings changed: no object compiled before is lent again.
    void clear() {
        std::lock_guard<std::mutex> lock(pool_->mutex);
        pool_->generation.fetch_add(1);
        for (std::vector<PatternMemory>& idle : pool_->idle) idle.clear();
    }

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

    std::string pattern_;
    std::string letters_;  // without "g"
    std::shared_ptr<Pool> pool_;
    mutable std::array<bool, kFormCount> known_{};
    mutable std::array<bool, kFormCount> usable_{};
    mutable std::atomic<int32_t> slots_{-1};
};

}  // namespace olk::detail
