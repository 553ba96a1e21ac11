// The compiled replacement format: a 16-byte header and the item array
// that follows it in the same caller-allocated object.
#pragma once

#include <cstdint>

#include "olkch.h"
#include "pattern/program.h"

namespace olk {

enum FormatItemKind : uint32_t {
    FormatText = NodeString,    // a literal chunk of the format text
    FormatGroup = NodeBackRef,  // the text of a group of the match
};

struct FormatItem {
    uint32_t kind;
    int32_t value;        // chunk length, or group number (0: the whole match)
    const uint8_t* data;  // chunk start inside the caller's format text
};
static_assert(sizeof(FormatItem) == 16);

}  // namespace olk

struct OlkReplaceFormat {
    int32_t count;
    int32_t reserved;
    olk::FormatItem* items;

    olk::FormatItem* itemArray() { return reinterpret_cast<olk::FormatItem*>(this + 1); }
};
static_assert(sizeof(OlkReplaceFormat) == 16);
