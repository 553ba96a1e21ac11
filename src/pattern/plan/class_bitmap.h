// Which ASCII bytes a bracket class takes, made once at compile time so the
// class steps test a byte below 0x80 with one bit instead of walking the
// class's items.
//
// A byte below 0x80 is always a character of its own, and every item's test
// of it depends only on the byte and on the case option (the classes that
// hold a cluster item or a dot, whose tests depend on more, get no bitmap).
// The two maps, with and without the case option, are kept in the form of
// the first half of a byte-set kernel's rows (kernels/byte_set.h): byte v
// is bit v >> 4 of row v & 15, so a greedy repetition can scan a long run
// with that kernel.  They live in two capture slots behind the search
// plan's body, which the matcher never uses; the class header's `extra`
// names the first of them, 0 for a class without bitmap.
#pragma once

#include <cstdint>

#include "pattern/pattern_state.h"

namespace olk {

struct ClassBitmap {
    uint8_t exact[16];      // without the case option
    uint8_t caseBlind[16];  // with it
};
inline constexpr int32_t kClassBitmapSlots = 2;
static_assert(sizeof(ClassBitmap) == kClassBitmapSlots * sizeof(CaptureSlot));

// The rows for the options in force, or null when the class has none (or
// names slots the matcher may use).
inline const uint8_t* classBitmapRows(const RegexNode& header, const CaptureSlot* captures, int32_t captureSlotCount,
                                      uint32_t options) {
    const int32_t slot = header.extra;
    if (slot < 1 || slot < captureSlotCount || slot > kMaxGroups - kClassBitmapSlots) return nullptr;
    const auto* map = reinterpret_cast<const ClassBitmap*>(captures + slot);
    return (options & kOptIgnoreCase) != 0 ? map->caseBlind : map->exact;
}

// Whether the class takes the byte b < 0x80.
inline bool rowsHold(const uint8_t* rows, uint8_t b) { return ((rows[b & 15] >> (b >> 4)) & 1) != 0; }

// Gives every class of the program its bitmap in the capture slots from
// firstSlot on, as long as they last, and clears the field of the others.
void storeClassBitmaps(OlkPatternState* state, int32_t firstSlot);

}  // namespace olk
