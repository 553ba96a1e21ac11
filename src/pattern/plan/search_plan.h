// The search plan: everything a search derives from the compiled program
// alone, made once by olksRegExpInit and read by every search.
//
// It lives in bytes of the object that no search otherwise reads or writes:
// - the core in group-table entry 0 (group numbers start at 1, so the
//   matcher never uses that entry);
// - the body in the capture slots from the program's capture-slot count up
//   to the last one (the matcher uses only the slots below that count).
// A body that does not fit there (a pattern with close to 999 capturing
// groups) is left out; the search then runs without prefilters, which
// changes no result.  The plan holds no pointers, only node indexes, which
// the search checks before it follows them.
//
// Settings changed after compilation keep it valid: what depends on the
// text format is stored for both formats, and what depends on the match
// limit is stored as a cost that the search compares with its budget.
#pragma once

#include <cstdint>
#include <type_traits>

#include "pattern/pattern_state.h"
#include "pattern/plan/first_bytes.h"
#include "kernels/byte_set.h"
#include "kernels/literal_pair.h"
#include "kernels/literal_screen.h"
#include "pattern/matcher/match_context.h"

namespace olk {

inline constexpr uint32_t kPlanTag = 0x6E616C50;  // the bytes "Plan"

enum PlanFlag : uint32_t {
    kPlanCutIsSafe = 1u << 0,
    // In UTF-8 text the leading literal (the alternatives' literals) may
    // start wherever it occurs; in format 0 it always may.
    kPlanLeadStartsAnywhereInUtf8 = 1u << 1,
    kPlanAlternativesStartAnywhereInUtf8 = 1u << 2,
    // The required-literal cut and the leading-literal jump look for the
    // same literal, so one forward scan serves both.
    kPlanCutAndJumpShareLiteral = 1u << 3,
    // The program is one literal node and has no capturing group: its
    // matches are the literal's occurrences.
    kPlanLiteralProgram = 1u << 4,
    // No group of the program is numbered kStackFloorEntry: that group-table
    // entry keeps the stack floor between searches.
    kPlanStackFloorEntryFree = 1u << 5,
};

inline constexpr int32_t kStackFloorEntry = kMaxGroups - 1;


struct PlanCore {
    uint32_t tag;
    int32_t nodeCount;  // of the program it was made for
    int32_t startMode;
    int32_t firstSeparator;
    uint32_t flags;
    int32_t bodySlot;  // first capture slot of the body; 0 when there is no body
    int32_t bodyBytes;
    int32_t reserved;
};
static_assert(sizeof(PlanCore) == sizeof(GroupFrame), "the core fills group-table entry 0");

// Where the searches of this object keep their stack floor, or null.
inline StackFloorCache* stackFloorCache(OlkPatternState* state, const PlanCore& core) {
    if (!(core.flags & kPlanStackFloorEntryFree)) return nullptr;
    return reinterpret_cast<StackFloorCache*>(&state->groups()[kStackFloorEntry]);
}

inline constexpr int32_t kNoNode = -1;

// A literal node the search looks for, with the two-byte screen prepared
// for it: case-blind when it ignores case, exact otherwise.
struct LiteralRole {
    int32_t node;  // NodeChar or NodeString, or kNoNode
    uint32_t ignoreCase;
    kernels::CaseBlindLiteral caseBlind;
    kernels::ExactLiteral exact;
};

enum FilterFlag : uint32_t {
    kFilterOn = 1u << 0,             // the first bytes are known
    kFilterInUtf8 = 1u << 1,         // none is a continuation byte, so UTF-8 text may use them too
    kFilterLeadLiteral = 1u << 2,    // candidates are the occurrences of the leading literal
    kFilterRuns = 1u << 3,           // run skipping with `runLiteralNode`
    kFilterRunLiteralOutside = 1u << 4,  // ... whose first byte the run's class never takes
    kFilterWordStarts = 1u << 5,
    kFilterRequiredByte = 1u << 6,
    kFilterLineStarts = 1u << 7,
    kFilterLineLiteral = 1u << 8,    // ... of lines that hold `line`
    kFilterLeadLiterals = 1u << 9,   // candidates are the places the screen finds
    kFilterNeedle = 1u << 10,        // no match starts past the needle's last place
};

struct FilterPlan {
    uint32_t flags;
    // The program begins with a repeat (minimum 1) of a class or shorthand
    // followed by this literal: a match from inside a run of class bytes
    // needs the literal to start inside the run or right after it.
    int32_t runLiteralNode;
    // Every match has `requiredByte` between the two offsets from its start;
    // an attempt holds `requiredPathCost` budget units on its way there.
    int32_t requiredMinOffset;
    int32_t requiredMaxOffset;
    int32_t requiredPathCost;
    uint32_t requiredByte;
    // The program begins with ".*" and this literal: a match starts only on
    // a line that holds it.
    LiteralRole line;
    // Every match holds this literal at least `needleMinOffset` bytes from
    // its start, after a repeat without bound: an attempt at most
    // `needleReach` bytes before the text's end fails within its free steps
    // when the literal does not occur there, holding at most
    // needleUnits + needleUnitsPerByte x (bytes to the end) budget units.
    int32_t needleNode;
    int32_t needleMinOffset;
    int32_t needleReach;
    int32_t needleUnits;
    int32_t needleUnitsPerByte;
    // Bytes tested one by one before the vector scan of `bytes`: many for a
    // set most text bytes belong to, so a candidate costs no kernel call,
    // few for a sparse one.
    int32_t scalarProbe;
    ByteBitmap bytes;
    // The byte-set kernel's table of `bytes`, as plain bytes: the object
    // need not be aligned as the table is, so the search copies it out.
    uint8_t table[sizeof(kernels::ByteSetTable)];
};
static_assert(std::is_trivially_copyable_v<kernels::ByteSetTable>);

struct PlanBody {
    LiteralRole lead;  // node 0, found by the leading-literal jump and the filter
    LiteralRole tail;  // the required literal, found by the cut
    FilterPlan filter;
};

enum ScreenFlag : uint32_t {
    // Every alternative is its literal alone, with the pattern's case
    // option: the screen answers the literal-alternatives shortcut, and a
    // global search of a program without groups.
    kScreenWholeAlternatives = 1u << 0,
};

// The literal every top-level alternative begins with (two or more), in
// alternative order, screened together: where one occurs, an attempt may
// match; elsewhere every alternative fails on its first node.  Behind the
// body when there is room for it.
struct ScreenPlan {
    uint32_t flags;
    int32_t count;
    int32_t nodes[kernels::kScreenMaxLiterals];
    kernels::LiteralScreen screen;
};

// Plain bytes without padding: a plan is the same whatever the memory held.
static_assert(std::has_unique_object_representations_v<PlanCore>);
static_assert(std::has_unique_object_representations_v<PlanBody>);
static_assert(std::has_unique_object_representations_v<ScreenPlan>);
static_assert(sizeof(PlanBody) % alignof(ScreenPlan) == 0, "the screen follows the body");

struct PlanView {
    const PlanCore* core;
    const PlanBody* body;      // null: no prefilters
    const ScreenPlan* screen;  // null: no literal screen
};

// Makes the plan of the compiled program in `state`: the core, and the body
// into `room` when it holds `roomBytes` bytes and prefilters are wanted.
void makeSearchPlan(const OlkPatternState& state, bool prefilters, PlanCore* core, void* room, int32_t roomBytes);

// Whether `node` is a literal node of the program (a body's node indexes are
// checked with this before they are followed).
inline bool namesLiteral(const OlkPatternState& state, int32_t node) {
    return node >= 0 && node < state.header.nodeCount &&
           (state.nodes()[node].kind == NodeChar || state.nodes()[node].kind == NodeString);
}

// Writes the plan into the object (end of a successful compile).
void storeSearchPlan(OlkPatternState* state);

// The core made again from the program, without a body, for an object
// whose stored core fails its checks.
void makeFallbackPlan(const OlkPatternState& state, PlanCore* fallback, PlanView* plan);

inline bool coreIsSound(const PlanCore& core, const PatternHeader& header) {
    return core.tag == kPlanTag && core.nodeCount == header.nodeCount && core.startMode >= kStartEverywhere && core.startMode <= kStartAtFirstOnly &&
           core.firstSeparator >= 0 && core.firstSeparator <= core.nodeCount;
}

// The body the core names, and its screen, if they lie in the capture
// slots the matcher leaves alone.  The nodes they name are checked where
// they are used.
inline void readBody(const OlkPatternState& state, const PlanCore& core, PlanView* plan) {
    plan->body = nullptr;
    plan->screen = nullptr;
    const int32_t slot = core.bodySlot;
    const bool withScreen = core.bodyBytes == static_cast<int32_t>(sizeof(PlanBody) + sizeof(ScreenPlan));
    if (slot < 1 || slot < state.header.captureSlotCount || slot >= kMaxGroups ||
        (!withScreen && core.bodyBytes != static_cast<int32_t>(sizeof(PlanBody))) ||
        static_cast<size_t>(kMaxGroups - slot) * sizeof(CaptureSlot) < static_cast<size_t>(core.bodyBytes))
        return;
    plan->body = reinterpret_cast<const PlanBody*>(reinterpret_cast<const uint8_t*>(&state) + kCaptureArrayOffset +
                                                   slot * sizeof(CaptureSlot));
    if (withScreen) plan->screen = reinterpret_cast<const ScreenPlan*>(plan->body + 1);
}

// The plan stored in the object after its checks, into *plan; a core that
// fails them is made again in `fallback`, without a body.
inline void readStoredPlan(const OlkPatternState* state, PlanCore* fallback, PlanView* plan) {
    const auto* core =
        reinterpret_cast<const PlanCore*>(reinterpret_cast<const uint8_t*>(state) + kGroupTableOffset);
    if (!coreIsSound(*core, state->header)) return makeFallbackPlan(*state, fallback, plan);
    plan->core = core;
    readBody(*state, *core, plan);
}

}  // namespace olk
