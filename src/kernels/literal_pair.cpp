#include "kernels/literal_pair.h"

#include "kernels/literal_fold.h"
#include "kernels/literal_frequency.h"

namespace olk::kernels {
namespace {

// Ranks a second screen byte: rarer first, then one whose byte differs
// from the first screen byte's (two equal bytes screen less), then the
// one farther away (nearby bytes of text are more alike).
struct SecondChoice {
    uint32_t frequency;
    bool sameByte;
    int64_t distance;

    bool betterThan(const SecondChoice& other) const {
        if (frequency != other.frequency) return frequency < other.frequency;
        if (sameByte != other.sameByte) return !sameByte;
        return distance > other.distance;
    }
};

using Frequency = uint32_t (*)(uint8_t);

int32_t rarestOffset(const uint8_t* literal, int32_t length, Frequency frequency) {
    int32_t best = 0;
    for (int32_t i = 1; i < length; ++i)
        if (frequency(literal[i]) < frequency(literal[best])) best = i;
    return best;
}

int32_t secondOffset(const uint8_t* literal, int32_t length, int32_t first, Frequency frequency, bool caseBlind) {
    if (length == 1) return first;
    int32_t best = -1;
    SecondChoice bestChoice{};
    for (int32_t i = 0; i < length; ++i) {
        if (i == first) continue;
        const bool sameByte =
            caseBlind ? foldCase(literal[i]) == foldCase(literal[first]) : literal[i] == literal[first];
        const SecondChoice choice{frequency(literal[i]), sameByte, i > first ? int64_t{i} - first : int64_t{first} - i};
        if (best < 0 || choice.betterThan(bestChoice)) best = i, bestChoice = choice;
    }
    return best;
}

// The two rarest bytes by `frequency`; `caseBlind` sets the case bit of
// the letters among them.
void prepare(const uint8_t* literal, int32_t length, Frequency frequency, bool caseBlind, LiteralPair* out) {
    out->length = length;
    out->offset[0] = rarestOffset(literal, length, frequency);
    out->offset[1] = secondOffset(literal, length, out->offset[0], frequency, caseBlind);
    for (int k = 0; k < 2; ++k) {
        const uint8_t byte = literal[out->offset[k]];
        out->caseBit[k] = caseBlind ? caseBit(byte) : 0;
        out->value[k] = static_cast<uint8_t>(byte | out->caseBit[k]);
    }
}

}  // namespace

void prepareCaseBlindLiteral(const uint8_t* literal, int32_t length, CaseBlindLiteral* out) {
    prepare(literal, length, caseBlindFrequency, true, out);
}

void prepareExactLiteral(const uint8_t* literal, int32_t length, ExactLiteral* out) {
    prepare(literal, length, byteFrequency, false, out);
}

}  // namespace olk::kernels
