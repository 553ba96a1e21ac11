// Random node programs, well formed or not, run by the attempt loop over a
// random subject: the matcher must never crash, loop for ever, or touch
// memory outside the pattern object and the subject, whatever the nodes
// hold; and a match must report spans inside the subject.  The object then
// serves a second search over the subject's second half, as a caller reusing
// it would: nothing the first search left in it may reach outside the text.
//
// Input layout: byte 0 node count (mod 24), byte 1 option bits, byte 2
// match limit (x 16), byte 3 start mode; then per node 4 bytes: kind offset,
// value, extent, extra (each a small signed number); then the subject.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "pattern/matcher/match_context.h"
#include "pattern/pattern_state.h"

namespace {

constexpr size_t kHeaderBytes = 4;
constexpr size_t kNodeBytes = 4;

// Mostly real kinds, sometimes a code just outside the range.
uint32_t kindOf(uint8_t b) { return olk::kFirstNodeKind + static_cast<uint32_t>(b % (olk::kNodeKindCount + 2)); }

// Small values reach the interesting cases (group numbers, slots, counts,
// the assertion letters) more often than uniform ones would.
int32_t valueOf(uint8_t b) {
    static constexpr int32_t kLetters[] = {'A', 'G', 'b', 'B', 'Z', 'z', '^', '$', 0x80, '.', 'd', 'w', 's'};
    if (b >= 0xF0) return kLetters[(b - 0xF0) % (sizeof(kLetters) / sizeof(kLetters[0]))];
    if (b == 0xEE) return INT32_MIN;  // the ends of the range, for counts that are counted down
    if (b == 0xEF) return INT32_MAX;
    return static_cast<int32_t>(static_cast<int8_t>(b));
}

// One search: every step gives its budget back, and a match reports spans
// inside the subject.
void searchOnce(OlkPatternState* state, const std::vector<uint8_t>& subject, int32_t startMode) {
    olk::MatchContext ctx;
    olk::initMatchContext(&ctx, state, subject.data());
    const int32_t budget = ctx.recursionBudget;
    const olk::MatchOutcome outcome =
        olk::matchAttempt(subject.data(), static_cast<int32_t>(subject.size()), &ctx, startMode, 0);
    if (ctx.recursionBudget != budget) __builtin_trap();
    if (outcome != olk::Matched) return;
    for (int32_t slot = 0; slot < ctx.captureSlotCount; ++slot) {
        const olk::CaptureSlot& c = state->captures()[slot];
        if (c.length < 0) continue;
        const auto offset = c.start - subject.data();
        if (offset < 0 || offset + c.length > static_cast<ptrdiff_t>(subject.size())) __builtin_trap();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < kHeaderBytes) return 0;
    const size_t nodeCount = data[0] % 24;
    if (size < kHeaderBytes + nodeCount * kNodeBytes) return 0;
    std::vector<uint64_t> storage(static_cast<size_t>(OLK_PATTERN_STATE_SIZE(static_cast<int32_t>(nodeCount))) / 8 + 1);
    auto* state = reinterpret_cast<OlkPatternState*>(storage.data());
    olk::PatternHeader& header = state->header;
    header.marker = olk::kPatternMarker;
    header.options = data[1] & 7;
    header.nodeCount = static_cast<int32_t>(nodeCount);
    header.captureSlotCount = 1 + data[1] % 5;
    header.matchLimit = data[2] * 16;
    header.textFormat = (data[1] >> 3) & 1;
    olk::RegexNode* nodes = state->nodes();
    for (size_t i = 0; i < nodeCount; ++i) {
        const uint8_t* n = data + kHeaderBytes + i * kNodeBytes;
        nodes[i] = olk::RegexNode{kindOf(n[0]), valueOf(n[1]), valueOf(n[2]), valueOf(n[3]), nullptr};
        // Pointer operands are the compiler's to give; without one a list is empty.
        if (nodes[i].kind == olk::NodeRangeList) nodes[i].extra = 0;
    }
    const uint8_t* text = data + kHeaderBytes + nodeCount * kNodeBytes;
    const std::vector<uint8_t> subject(text, data + size);  // own allocation: ASan sees any overread
    searchOnce(state, subject, data[3] % 3);
    const std::vector<uint8_t> shorter(subject.begin() + static_cast<ptrdiff_t>(subject.size() / 2), subject.end());
    searchOnce(state, shorter, data[3] % 3);
    return 0;
}
