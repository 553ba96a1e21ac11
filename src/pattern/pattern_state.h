// Layout of a compiled-pattern object in caller memory: header, group table,
// capture array, then the node area (nodes followed by literal bytes).
#pragma once

#include <cstddef>
#include <cstdint>

#include "olkch.h"
#include "pattern/program.h"

namespace olk {

inline constexpr uint32_t kPatternMarker = 0x78456772;  // the bytes "rgEx"
inline constexpr int32_t kMaxGroups = 1000;              // group table and capture array entries
inline constexpr int32_t kDefaultMatchLimit = 10000;
inline constexpr int32_t kTextFormatBytes = 0;
inline constexpr int32_t kTextFormatUtf8 = 1;

enum SearchShortcut : int32_t {
    kShortcutNone = 0,
    kShortcutLeadingLiteral = 1,
    kShortcutLiteralAlternatives = 2,
};

inline constexpr int32_t kNoRequiredLiteral = -1;
inline constexpr int32_t kRequiredLiteralImpossible = -2;

struct PatternHeader {
    uint32_t marker;
    int32_t options;
    int32_t nodeCount;
    int32_t captureSlotCount;
    int32_t requiredLiteral;
    int32_t matchLimit;
    int32_t textFormat;
    int32_t searchShortcut;
};

// Run-time records written by the matcher during a search.
struct GroupFrame {
    int32_t minRemaining;
    int32_t maxRemaining;
    int32_t openIndex;
    int32_t iterationStartRemaining;
    int32_t captureSlot;
    int32_t active;
    int32_t pending;
    int32_t lastIterationLength;
};

struct CaptureSlot {
    const uint8_t* start;
    int32_t length;
    int32_t reserved;
};

static_assert(sizeof(PatternHeader) == 32);
static_assert(sizeof(GroupFrame) == 32);
static_assert(sizeof(CaptureSlot) == 16);

inline constexpr size_t kGroupTableOffset = sizeof(PatternHeader);
inline constexpr size_t kCaptureArrayOffset = kGroupTableOffset + kMaxGroups * sizeof(GroupFrame);
inline constexpr size_t kNodeAreaOffset = kCaptureArrayOffset + kMaxGroups * sizeof(CaptureSlot);
static_assert(kNodeAreaOffset + sizeof(RegexNode) == OLK_PATTERN_STATE_SIZE(0),
              "size formula: fixed areas plus one node per pattern byte plus one");

inline int32_t patternStateSize(int32_t patternLength) { return OLK_PATTERN_STATE_SIZE(patternLength); }

}  // namespace olk

// The object itself; callers see only the incomplete type of the public header.
struct OlkPatternState {
    olk::PatternHeader header;

    olk::GroupFrame* groups() { return reinterpret_cast<olk::GroupFrame*>(bytes() + olk::kGroupTableOffset); }
    olk::CaptureSlot* captures() {
        return reinterpret_cast<olk::CaptureSlot*>(bytes() + olk::kCaptureArrayOffset);
    }
    olk::RegexNode* nodes() { return reinterpret_cast<olk::RegexNode*>(bytes() + olk::kNodeAreaOffset); }
    const olk::RegexNode* nodes() const {
        return reinterpret_cast<const olk::RegexNode*>(reinterpret_cast<const uint8_t*>(this) +
                                                          olk::kNodeAreaOffset);
    }

private:
    uint8_t* bytes() { return reinterpret_cast<uint8_t*>(this); }
};
