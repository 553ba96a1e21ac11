// The multi-literal screen in plain scalar code, for processors without
// AVX2: the same tables and verification, one start position at a time.
#include "kernels/literal_fold.h"
#include "kernels/literal_screen.h"
#include "kernels/literal_screen_verify.h"

namespace olk::kernels::portable {
namespace {

struct EqualRest {
    bool operator()(const uint8_t* text, const uint8_t* literal, int64_t n, bool caseBlind) const {
        if (caseBlind) return equalFolded(text, literal, n);
        for (int64_t i = 0; i < n; ++i)
            if (text[i] != literal[i]) return false;
        return true;
    }
};

// The buckets possible at position p; offsets past the text read as zero.
uint32_t bucketsAt(const uint8_t* src, int32_t len, int32_t p, const LiteralScreen& screen) {
    uint32_t buckets = 0xFF;
    for (int j = 0; j < screen.fingerprintBytes; ++j) {
        const uint8_t byte = j < len - p ? src[p + j] : 0;
        buckets &= screen.lowNibble[j][byte & 15] & screen.highNibble[j][byte >> 4];
    }
    return buckets;
}

}  // namespace

LiteralMatch findLeftmostLiteral(const uint8_t* src, int32_t len, int32_t from, const LiteralScreen& screen,
                                 const LiteralView* literals) {
    for (int32_t p = from; p <= len - screen.shortest; ++p) {
        const uint32_t buckets = bucketsAt(src, len, p, screen);
        if (buckets == 0) continue;
        const int32_t found =
            firstLiteralAt(screen, literals, buckets, src + p, len - p, ScalarPrefixHits{}, EqualRest{});
        if (found >= 0) return {p, found};
    }
    return {-1, -1};
}

}  // namespace olk::kernels::portable
