// Sizing and compiling replacement formats: "$&" the whole match, "$N"
// group N, a backslash drops itself and keeps the byte after it.
#include <cstring>

#include "exports.h"
#include "pattern/search/replace_format.h"

namespace olk {
namespace {

inline constexpr int64_t kLargestGroupNumber = 0x7FFFFFFF;

bool isDigit(uint8_t b) { return b >= '0' && b <= '9'; }

// Collects items in format order; count doubles as the next free index and is not checked against
// a capacity, so items must already have room.
struct FormatWriter {
    FormatItem* items;
    int32_t count;
    const uint8_t* chunkStart;

    // Ends the literal run before `end`; an empty run, as between the references of "$1$2", adds
    // no item. The caller must move chunkStart on afterwards.
    void flushChunk(const uint8_t* end) {
        if (end > chunkStart)
            items[count++] = FormatItem{FormatText, static_cast<int32_t>(end - chunkStart), chunkStart};
    }
};

// Reads the reference after a "$" at p; returns the byte after it, or null
// when the reference is malformed.
const uint8_t* readGroupReference(const uint8_t* p, FormatWriter& writer) {
    if (*p == '&') {
        writer.items[writer.count++] = FormatItem{FormatGroup, 0, nullptr};
        return p + 1;
    }
    if (!isDigit(*p)) return nullptr;
    int64_t number = 0;
    // Takes every digit in reach: "$12" is group 12, not group 1 and a "2".
    for (; isDigit(*p); ++p) {
        number = 10 * number + (*p - '0');
        // Tested after each digit, so the 64-bit number cannot overflow however many digits
        // follow.
        if (number > kLargestGroupNumber) return nullptr;
    }
    // Refuses "$0" and "$00", while "$007" is group 7.
    if (number == 0) return nullptr;
    writer.items[writer.count++] = FormatItem{FormatGroup, static_cast<int32_t>(number), nullptr};
    return p;
}

}  // namespace

OlkResult olksRegExpReplaceGetSize(const char* format, int32_t* size) {
    if (size == nullptr) return olkResultNullPtr;
    const int64_t length = format == nullptr ? 0 : static_cast<int64_t>(std::strlen(format));
    // Each item uses up at least one format byte, so length bounds the item count; "abc" gives 64.
    const int64_t bytes = 16 * length + 16;
    if (bytes > INT32_MAX) return olkResultSize;
    *size = static_cast<int32_t>(bytes);
    return olkResultOk;
}

OlkResult olksRegExpReplaceInit(const char* format, OlkReplaceFormat* fmt) {
    if (fmt == nullptr) return olkResultNullPtr;
    // Stays 0 when a malformed reference ends the compile early.
    fmt->count = 0;
    fmt->reserved = 0;
    if (format == nullptr) {
        fmt->items = nullptr;
        return olkResultOk;
    }
    fmt->items = fmt->itemArray();
    const uint8_t* p = reinterpret_cast<const uint8_t*>(format);
    // Text items point into `format`, which must therefore outlive fmt.
    FormatWriter writer{fmt->items, 0, p};
    while (*p != 0) {
        if (*p == '$') {
            writer.flushChunk(p);
            p = readGroupReference(p + 1, writer);
            if (p == nullptr) return olkResultBadGroupRef;
            writer.chunkStart = p;
        } else if (*p == '\\') {
            writer.flushChunk(p);
            writer.chunkStart = ++p;
        } else {
            ++p;
        }
    }
    // Text behind the last reference is still pending here.
    writer.flushChunk(p);
    fmt->count = writer.count;
    return olkResultOk;
}

}  // namespace olk
