/*
 * Renders a compiled program as text by appending to one string. A node is printed through its
 * kind's table entry: nodeKindInfo tells what each of the four record fields means, and a switch
 * over those meanings picks the notation, so dumpNode, dumpNodes and dumpProgram share one
 * rendering. dumpPlan works on byte offsets inside the state object instead: it tests the plan's
 * tag, then the slot and size of the body, and only then prints roles, filter and screen. Nothing
 * is kept between calls, and the state is only read.
 */
#include "pattern/inspect/dump.h"

#include <cstdio>

#include "pattern/plan/search_plan.h"

namespace olk {
namespace {

// The pattern must hold exactly one conversion of long long size, because the argument is widened
// to that type whatever the caller passes. snprintf cuts the result at 63 characters, so only
// short pieces belong here.
std::string format(const char* pattern, long long a) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, pattern, a);
    return buffer;
}

// Tested on the full int32_t, so negative codes and bytes from 0x80 up are not printable, and the
// locale has no say as it would with isprint.
bool isPrintable(int32_t c) { return c >= 0x20 && c < 0x7F; }

// 'a' for printable ASCII, 0xNN for other bytes, U+NNNN above.
void appendCode(std::string& out, int32_t code) {
    out += ' ';
    if (isPrintable(code)) {
        out += '\'';
        // A quote or backslash gets a backslash in front, so the closing quote stays recognisable.
        if (code == '\'' || code == '\\') out += '\\';
        out += static_cast<char>(code);
        out += '\'';
    } else if (code >= 0 && code <= 0xFF) {
        out += format("0x%02llX", code);
    } else {
        // The cast keeps a negative code at 32 bits: -1 prints as U+FFFFFFFF, while widening it
        // directly to long long would give sixteen digits.
        out += format("U+%04llX", static_cast<uint32_t>(code));
    }
}

// Keeps the U+ form even for printable ASCII: 0x41 gives U+0041 here, where appendCode would give
// 'A'.
void appendCodePoint(std::string& out, int32_t code) {
    out += ' ';
    out += format("U+%04llX", static_cast<uint32_t>(code));
}

void appendBytes(std::string& out, const uint8_t* bytes, int32_t count) {
    out += " \"";
    for (int32_t i = 0; i < count; ++i) {
        const uint8_t b = bytes[i];
        if (b == '"' || b == '\\') {
            out += '\\';
            out += static_cast<char>(b);
        } else if (isPrintable(b)) {
            out += static_cast<char>(b);
        } else {
            // The escape has exactly two digits, so a digit behind it cannot be taken for part of
            // it: byte 0x0A followed by '1' prints as \x0A1.
            out += format("\\x%02llX", b);
        }
    }
    out += '"';
}

// The unbounded marker is itself a number in the record, so it is tested first; otherwise an open
// maximum would read like an ordinary count.
void appendBound(std::string& out, int32_t bound) {
    if (bound == kUnboundedRepeat)
        out += "inf";
    else
        out += std::to_string(bound);
}

void appendField(std::string& out, const char* name, int32_t value) {
    out += ' ';
    out += name;
    out += '=';
    out += std::to_string(value);
}

void appendFieldIfSet(std::string& out, const char* name, int32_t value) {
    if (value != 0) appendField(out, name, value);
}

void appendWord(std::string& out, const char* word) {
    out += ' ';
    out += word;
}

// Flags shown only when set, after every other field of the node.
bool isTrailingFlag(NodeField field) {
    // These five meanings are the ones appendField prints through appendFieldIfSet. A further one
    // of that sort has to be added to both switches, or it will show up among the ordinary fields.
    switch (field) {
        case NodeField::LiteralOptions:
        case NodeField::LiteralOptionsOrItemMask:
        case NodeField::ItemMask:
        case NodeField::ItemMaskInClass:
        case NodeField::NegationFlag: return true;
        default: return false;
    }
}

// One field as its meaning shows it.
void appendField(std::string& out, const RegexNode& n, NodeField field, int32_t v) {
    // There is no default case, so a compiler that warns about unhandled enumerators can point at
    // a new field meaning. Without a case of its own such a field would print nothing.
    switch (field) {
        case NodeField::Byte:
        case NodeField::LowCode: appendCode(out, v); return;
        case NodeField::HighCode:
            // appendCode adds its own space, so behind a low end of 'a' a high end of 'z'
            // completes the text 'a' - 'z'.
            out += " -";
            appendCode(out, v);
            return;
        case NodeField::CodePoint:
        case NodeField::LowCodePoint: appendCodePoint(out, v); return;
        case NodeField::HighCodePoint:
            out += " -";
            appendCodePoint(out, v);
            return;
        // Pointer and length come from the node, because v cannot carry a pointer; appendFields
        // passes 0 for the data field.
        case NodeField::Bytes: appendBytes(out, n.data, n.extent); return;
        case NodeField::SlotReference:
        case NodeField::ItemCount:
        case NodeField::NewOptions: appendWord(out, std::to_string(v).c_str()); return;
        case NodeField::ClassNegation:
            if (v != 0) appendWord(out, "not");
            return;
        case NodeField::ShorthandLetter:
            // The dot stands bare, any other letter behind a backslash: 'd' prints as \d.
            out += v == '.' ? " ." : " \\";
            if (v != '.') out += static_cast<char>(v);
            return;
        case NodeField::AssertLetter:
            // A printable letter is shown without appendCode's quotes. Anything else goes through
            // appendCode, so that a value such as 0x07 appears as digits and puts no control
            // character into the line.
            if (isPrintable(v)) {
                out += ' ';
                out += static_cast<char>(v);
            } else {
                appendCode(out, v);
            }
            return;
        case NodeField::EnclosingGroup:
        case NodeField::GroupNumber:
        case NodeField::NegatedGroupNumber:
        case NodeField::OpeningValue: appendField(out, "g", v); return;
        case NodeField::AlternativeOptions:
        case NodeField::OptionsInside:
        case NodeField::OptionsAfter: appendField(out, "opts", v); return;
        case NodeField::BodyLength: appendField(out, "body", v); return;
        case NodeField::CharacterLength: appendField(out, "len", v); return;
        case NodeField::CaptureSlot: appendField(out, "slot", v); return;
        case NodeField::EndHint: appendField(out, "hint", v); return;
        case NodeField::RepeatMinimum:
            out += ' ';
            appendBound(out, v);
            return;
        case NodeField::RepeatMaximum:
            // No space goes in front of the dots, so they join the minimum already printed: 2 and
            // 5 read 2..5.
            out += "..";
            appendBound(out, v);
            return;
        case NodeField::CategoryMask: appendWord(out, format("0x%llX", v).c_str()); return;
        case NodeField::RangeCount: appendField(out, "ranges", v); return;
        case NodeField::NegationFlag: appendFieldIfSet(out, "neg", v); return;
        case NodeField::LiteralOptions:
        case NodeField::LiteralOptionsOrItemMask:
        case NodeField::ItemMask:
        case NodeField::ItemMaskInClass: appendFieldIfSet(out, "x", v); return;  // option bits or item mask
        case NodeField::Unused:
        case NodeField::ByteCount:  // shown with the bytes
        case NodeField::Ranges:
        case NodeField::ListMarker:
        case NodeField::ClassBitmapSlot:  // a copy of what the items say, for speed
        case NodeField::NextAlternative:
        case NodeField::LinkedNode: return;  // follow from the group's extent and separators
    }
}

// The fields in record order, then the flags shown only when set.
void appendFields(std::string& out, const RegexNode& n) {
    const NodeKindInfo* info = nodeKindInfo(n.kind);
    // Without a table entry the meaning of the fields is unknown, so the three integers are
    // printed raw. The data pointer is left out.
    if (info == nullptr) {
        appendField(out, "v", n.value);
        appendField(out, "e", n.extent);
        appendField(out, "x", n.extra);
        return;
    }
    // The two arrays run in parallel and must keep the same order. The fourth value is a
    // placeholder, as data is a pointer.
    const NodeField fields[] = {info->value, info->extent, info->extra, info->data};
    const int32_t values[] = {n.value, n.extent, n.extra, 0};
    // Two passes over the same four fields: each field passes the test in exactly one of them, so
    // none is printed twice, and record order holds within each pass. A flag stored in the first
    // field thus still follows the last ordinary one.
    for (const bool trailing : {false, true})
        for (int f = 0; f < 4; ++f)
            if (isTrailingFlag(fields[f]) == trailing) appendField(out, n, fields[f], values[f]);
}

// Indexed by the plan's start mode. dumpPlan lets only 0 to 2 through, so this table and that
// range test have to change together.
const char* const kStartModeNames[] = {"everywhere", "line-starts", "first-only"};

// A name's index is its bit number: flags of 0x5 print the first and the third name. Bits at count
// or above are passed over silently, and count must not exceed 32 for the shift to be valid.
void appendFlags(std::string& out, uint32_t flags, const char* const* names, int count) {
    for (int bit = 0; bit < count; ++bit)
        if (flags & (1u << bit)) appendWord(out, names[bit]);
}

// The bytes of a set as a bracket class: runs of three or more as ranges.
void appendByteSet(std::string& out, const ByteBitmap& set) {
    // A closing bracket, a backslash and a dash have a meaning inside the brackets, so they are
    // written in hex although printable: a dash as a member gives \x2D.
    const auto put = [&out](int b) {
        if (isPrintable(b) && b != ']' && b != '\\' && b != '-')
            out += static_cast<char>(b);
        else
            out += format("\\x%02llX", b);
    };
    out += " [";
    for (int b = 0; b < 256; ++b) {
        if (!set.has(static_cast<uint8_t>(b))) continue;
        // Extends last to the end of the run starting at b. The test against 255 comes first,
        // because the cast would turn 256 into 0 and the run would wrap round to the start of the
        // set.
        int last = b;
        while (last < 255 && set.has(static_cast<uint8_t>(last + 1))) ++last;
        put(b);
        // One byte prints once, two print side by side (ab), and three or more get the dash (a-c).
        if (last - b >= 2) out += '-';
        if (last > b) put(last);
        // The loop's own increment then goes on behind the run.
        b = last;
    }
    out += ']';
}

void appendRole(std::string& out, const char* name, const LiteralRole& role) {
    // A role without a node adds no line at all, so the number of lines in a plan varies.
    if (role.node == kNoNode) return;
    out += name;
    appendField(out, "node", role.node);
    if (role.ignoreCase) appendWord(out, "caseless");
    out += '\n';
}

void appendFilter(std::string& out, const FilterPlan& f) {
    // The order must match the bit order of the filter flags. The count of 11 passed below belongs
    // to this table, since appendFlags cannot see its length.
    static const char* const kFilterFlagNames[] = {"on", "in-utf8", "lead-literal", "runs", "run-literal-outside",
                                                   "word-starts", "required-byte", "line-starts", "line-literal",
                                                   "lead-literals", "needle"};
    out += "filter";
    appendFlags(out, f.flags, kFilterFlagNames, 11);
    if (!(f.flags & kFilterOn)) {
        out += '\n';
        return;
    }
    // The byte set is printed only when none of these three flags is set.
    if (!(f.flags & (kFilterLineStarts | kFilterLeadLiteral | kFilterLeadLiterals))) appendByteSet(out, f.bytes);
    if (f.flags & kFilterRuns) appendField(out, "literal", f.runLiteralNode);
    if (f.flags & kFilterRequiredByte) {
        appendCode(out, static_cast<int32_t>(f.requiredByte));
        out += format(" at %lld", f.requiredMinOffset) + format("..%lld", f.requiredMaxOffset);
        appendField(out, "units", f.requiredPathCost);
    }
    if (f.flags & kFilterNeedle) {
        appendField(out, "needle", f.needleNode);
        // The needle's offset has a lower end only, so the range is left open: a minimum of 3
        // prints as at 3.. with nothing behind the dots.
        out += format(" at %lld..", f.needleMinOffset);
        appendField(out, "reach", f.needleReach);
        appendField(out, "units", f.needleUnits);
        // Joins the units field just printed, giving a fixed part and a part per byte, as in
        // units=8+2/byte.
        out += format("+%lld/byte", f.needleUnitsPerByte);
    }
    if (f.flags & kFilterLineLiteral) {
        appendField(out, "literal", f.line.node);
        if (f.line.ignoreCase) appendWord(out, "caseless");
    }
    out += '\n';
}

void appendScreen(std::string& out, const ScreenPlan& screen) {
    out += "screen";
    if (screen.flags & kScreenWholeAlternatives) appendWord(out, "whole-alternatives");
    out += " nodes=";
    // The stored count is clamped before it bounds the loop: a negative one lists no node, and one
    // above the limit stops at the limit.
    const int32_t count = screen.count < 0 ? 0 : screen.count > kernels::kScreenMaxLiterals ? kernels::kScreenMaxLiterals
                                                                                              : screen.count;
    for (int32_t i = 0; i < count; ++i) {
        if (i > 0) out += ',';
        out += std::to_string(screen.nodes[i]);
    }
    out += '\n';
}

}  // namespace

const char* nodeKindName(uint32_t kind) {
    const NodeKindInfo* info = nodeKindInfo(kind);
    return info != nullptr ? info->name : "?";
}

std::string dumpNode(const RegexNode& node) {
    std::string out = nodeKindName(node.kind);
    appendFields(out, node);
    return out;
}

std::string dumpNodes(const OlkPatternState& state) {
    std::string out;
    const RegexNode* nodes = state.nodes();
    for (int32_t i = 0; i < state.header.nodeCount; ++i) {
        // Written before each node but the first, so there is no separator at the end, and a
        // program without nodes gives an empty string.
        if (i > 0) out += "; ";
        out += dumpNode(nodes[i]);
    }
    return out;
}

std::string dumpProgram(const OlkPatternState& state) {
    const PatternHeader& h = state.header;
    std::string out = format("options=0x%02llX", h.options);
    appendField(out, "nodes", h.nodeCount);
    appendField(out, "slots", h.captureSlotCount);
    appendField(out, "required", h.requiredLiteral);
    appendField(out, "shortcut", h.searchShortcut);
    out += '\n';
    const RegexNode* nodes = state.nodes();
    // The index counts every record, class items and group ends included, so it is the node's
    // position in the array.
    for (int32_t i = 0; i < h.nodeCount; ++i) {
        out += std::to_string(i);
        out += ' ';
        out += dumpNode(nodes[i]);
        out += '\n';
    }
    return out;
}

std::string dumpPlan(const OlkPatternState& state) {
    static const char* const kCoreFlagNames[] = {"cut-safe", "lead-in-utf8", "alternatives-in-utf8",
                                                 "cut-and-jump-share", "literal-program"};
    const auto* base = reinterpret_cast<const uint8_t*>(&state);
    const auto* core = reinterpret_cast<const PlanCore*>(base + kGroupTableOffset);
    // The tag alone tells whether a plan is stored at this offset, so no other field of the core
    // is read before it matches.
    if (core->tag != kPlanTag) return "plan none\n";
    std::string out = "plan";
    // Guards the index into kStartModeNames; a mode outside the table prints as a question mark.
    const bool knownMode = core->startMode >= 0 && core->startMode <= 2;
    appendWord(out, knownMode ? kStartModeNames[core->startMode] : "?");
    appendField(out, "separator", core->firstSeparator);
    appendFlags(out, core->flags, kCoreFlagNames, 5);
    const int32_t slot = core->bodySlot;
    // The body lies in the capture array from this slot on. It counts as present only if the slot
    // is in range, the size covers at least a PlanBody, and the slots left can hold it: with four
    // left, bodyBytes may be at most four times sizeof(CaptureSlot). The range test must come
    // first, as it keeps kMaxGroups - slot positive before the cast to an unsigned type.
    const bool hasBody = slot >= 1 && slot < kMaxGroups && core->bodyBytes >= static_cast<int32_t>(sizeof(PlanBody)) &&
                         static_cast<size_t>(kMaxGroups - slot) * sizeof(CaptureSlot) >=
                             static_cast<size_t>(core->bodyBytes);
    if (!hasBody) return out + " body=none\n";
    appendField(out, "body-slot", slot);
    out += '\n';
    const auto* body = reinterpret_cast<const PlanBody*>(base + kCaptureArrayOffset + slot * sizeof(CaptureSlot));
    appendRole(out, "lead", body->lead);
    appendRole(out, "tail", body->tail);
    appendFilter(out, body->filter);
    // A screen lies directly behind the body and has no flag here; only the exact sum of both
    // sizes reveals it, so a change to either struct changes this test too.
    if (core->bodyBytes == static_cast<int32_t>(sizeof(PlanBody) + sizeof(ScreenPlan)))
        appendScreen(out, *reinterpret_cast<const ScreenPlan*>(body + 1));
    return out;
}

}  // namespace olk
