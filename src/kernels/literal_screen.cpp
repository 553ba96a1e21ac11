#include "kernels/literal_screen.h"

#include <algorithm>
#include <array>

#include "kernels/literal_fold.h"
#include "kernels/literal_frequency.h"

namespace olk::kernels {

static_assert(sizeof(LiteralScreen) == 1992 && alignof(LiteralScreen) == 8);

namespace {

// The nibbles a bucket's literals may show at each fingerprint offset.
struct NibbleSets {
    uint16_t low[kScreenFingerprintBytes] = {};
    uint16_t high[kScreenFingerprintBytes] = {};
    int members = 0;
};

struct Literal {
    const LiteralView* view;
    bool caseBlind;
};

// Adds a literal's first `fingerprintBytes` bytes; an offset past its end
// takes any byte.
void addLiteral(NibbleSets& sets, const Literal& literal, int fingerprintBytes) {
    for (int j = 0; j < fingerprintBytes; ++j) {
        if (j >= literal.view->length) {
            sets.low[j] = sets.high[j] = 0xFFFF;
            continue;
        }
        const uint8_t byte = literal.view->bytes[j];
        sets.low[j] |= uint16_t(1u << (byte & 15));
        sets.high[j] |= uint16_t(1u << (byte >> 4));
        if (literal.caseBlind && isAsciiLetter(byte)) sets.high[j] |= uint16_t(1u << ((byte ^ 0x20) >> 4));
    }
    ++sets.members;
}

// ---- bucket assignment ------------------------------------------------------

// A candidate position costs about this many literal checks (finding its
// buckets, a mispredicted branch) before any literal is checked.
constexpr double kCandidateCost = 3.0;

class BucketCost {
public:
    BucketCost() {
        double total = 0;
        for (int b = 0; b < 256; ++b) total += byteFrequency(uint8_t(b));
        for (int b = 0; b < 256; ++b) {
            share_[b] = byteFrequency(uint8_t(b)) / total;
            highShare_[b >> 4] += share_[b];
            lowShare_[b & 15] += share_[b];
        }
    }

    // Expected work per text position: the chance that a position passes
    // the bucket's fingerprint times the work of checking it.
    double of(const NibbleSets& sets, int fingerprintBytes) const {
        if (sets.members == 0) return 0;
        double pass = 1;
        for (int j = 0; j < fingerprintBytes; ++j) pass *= passing(sets.low[j], sets.high[j]);
        return pass * (kCandidateCost + sets.members);
    }

private:
    // The share of text bytes whose nibbles are both in the sets.
    double passing(uint16_t low, uint16_t high) const {
        double sum = 0;
        if (low == 0xFFFF) {
            for (uint32_t h = high; h != 0; h &= h - 1) sum += highShare_[__builtin_ctz(h)];
            return sum;
        }
        if (high == 0xFFFF) {
            for (uint32_t l = low; l != 0; l &= l - 1) sum += lowShare_[__builtin_ctz(l)];
            return sum;
        }
        for (uint32_t h = high; h != 0; h &= h - 1)
            for (uint32_t l = low; l != 0; l &= l - 1) sum += share_[__builtin_ctz(h) << 4 | __builtin_ctz(l)];
        return sum;
    }

    std::array<double, 256> share_{};
    std::array<double, 16> highShare_{}, lowShare_{};  // of the bytes with that high (low) nibble
};

// Bytes that order literals so that those with alike beginnings are next
// to each other.
bool beginsBefore(const Literal& a, const Literal& b) {
    const int32_t n = std::min({a.view->length, b.view->length, kScreenFingerprintBytes});
    for (int32_t j = 0; j < n; ++j) {
        const uint8_t x = foldCase(a.view->bytes[j]), y = foldCase(b.view->bytes[j]);
        if (x != y) return x < y;
    }
    return a.view->length < b.view->length;
}

// Up to 8 literals get a bucket each; more are placed, alike beginnings
// first, where they add the least expected work.
void assignBuckets(const Literal* literals, int32_t count, int fingerprintBytes, int* bucketOf) {
    if (count <= kScreenBuckets) {
        for (int32_t i = 0; i < count; ++i) bucketOf[i] = i;
        return;
    }
    // A stable insertion sort: the library allocates nothing, not even a
    // sort's buffer.
    std::array<int, kScreenMaxLiterals> order{};
    for (int32_t i = 0; i < count; ++i) {
        int32_t k = i;
        for (; k > 0 && beginsBefore(literals[i], literals[order[k - 1]]); --k) order[k] = order[k - 1];
        order[k] = i;
    }
    const BucketCost cost;
    std::array<NibbleSets, kScreenBuckets> buckets{};
    std::array<double, kScreenBuckets> costs{};
    for (int32_t k = 0; k < count; ++k) {
        const int i = order[k];
        int best = 0;
        double bestIncrease = 0, bestCost = 0;
        for (int b = 0; b < kScreenBuckets; ++b) {
            NibbleSets grown = buckets[b];
            addLiteral(grown, literals[i], fingerprintBytes);
            const double grownCost = cost.of(grown, fingerprintBytes);
            if (b == 0 || grownCost - costs[b] < bestIncrease)
                best = b, bestIncrease = grownCost - costs[b], bestCost = grownCost;
        }
        addLiteral(buckets[best], literals[i], fingerprintBytes);
        costs[best] = bestCost;
        bucketOf[i] = best;
    }
}

// ---- tables -------------------------------------------------------------------

void fillNibbleTables(const Literal& literal, int bucket, int fingerprintBytes, LiteralScreen* out) {
    NibbleSets sets;
    addLiteral(sets, literal, fingerprintBytes);
    const uint8_t bit = uint8_t(1u << bucket);
    for (int j = 0; j < fingerprintBytes; ++j)
        for (int x = 0; x < 16; ++x) {
            if (sets.low[j] >> x & 1) out->lowNibble[j][x] |= bit;
            if (sets.high[j] >> x & 1) out->highNibble[j][x] |= bit;
        }
}

void fillPrefix(const Literal& literal, int32_t slot, LiteralScreen* out) {
    const int32_t n = std::min(literal.view->length, kScreenPrefixBytes);
    uint64_t prefix = 0, caseBits = 0;
    for (int32_t k = 0; k < n; ++k) {
        const uint8_t byte = literal.view->bytes[k];
        const uint8_t bit = literal.caseBlind ? caseBit(byte) : 0;
        prefix |= uint64_t{uint8_t(byte | bit)} << (8 * k);
        caseBits |= uint64_t{bit} << (8 * k);
    }
    out->prefix[slot] = prefix;
    out->prefixCaseBits[slot] = caseBits;
    out->prefixMask[slot] = n == kScreenPrefixBytes ? ~uint64_t{0} : (uint64_t{1} << (8 * n)) - 1;
}

// Slots in bucket order, by number within each bucket.
void fillSlots(const Literal* literals, int32_t count, const int* bucketOf, LiteralScreen* out) {
    int32_t slot = 0;
    for (int b = 0; b < kScreenBuckets; ++b) {
        out->bucketStart[b] = uint8_t(slot);
        for (int32_t i = 0; i < count; ++i) {
            if (bucketOf[i] != b) continue;
            out->slotLiteral[slot] = uint8_t(i);
            fillPrefix(literals[i], slot++, out);
        }
    }
    out->bucketStart[kScreenBuckets] = uint8_t(slot);
}

}  // namespace

bool prepareLiteralScreen(const LiteralView* views, int32_t count, uint64_t caseBlind, LiteralScreen* out) {
    if (count < 1 || count > kScreenMaxLiterals) return false;
    std::array<Literal, kScreenMaxLiterals> literals{};
    int32_t shortest = INT32_MAX, longest = 0;
    for (int32_t i = 0; i < count; ++i) {
        if (views[i].length < 1) return false;
        literals[i] = {&views[i], bool(caseBlind >> i & 1)};
        shortest = std::min(shortest, views[i].length);
        longest = std::max(longest, views[i].length);
    }
    *out = LiteralScreen{};
    out->count = count;
    out->shortest = shortest;
    out->fingerprintBytes = std::min(longest, kScreenFingerprintBytes);
    std::array<int, kScreenMaxLiterals> bucketOf{};
    assignBuckets(literals.data(), count, out->fingerprintBytes, bucketOf.data());
    for (int32_t i = 0; i < count; ++i) {
        out->length[i] = views[i].length;
        if (literals[i].caseBlind) out->caseBlind |= uint64_t{1} << i;
        fillNibbleTables(literals[i], bucketOf[i], out->fingerprintBytes, out);
    }
    fillSlots(literals.data(), count, bucketOf.data(), out);
    return true;
}

}  // namespace olk::kernels
