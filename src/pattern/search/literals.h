// Finding the literal nodes of a program in a text, with and without case.
#pragma once

#include <cstdint>

#include "pattern/plan/program_facts.h"
#include "pattern/plan/search_plan.h"
#include "string/search_direct.h"

namespace olk {

// A literal as the search looks for it: with the two-byte screen the plan
// prepared for it, or without one by the plain byte loop (case-blind) or
// the substring search (exact).
struct LiteralScan {
    LiteralBytes literal;
    bool ignoreCase;
    const kernels::CaseBlindLiteral* caseBlind;
    const kernels::ExactLiteral* exact;
};

// A prepared form is followed only when it was made for this literal: its
// length, offsets inside it and the bytes it screens for there, so an
// overwritten one is never followed outside the literal or to a wrong
// answer.
inline bool preparedFor(const kernels::LiteralPair& prepared, const LiteralBytes& literal, bool caseBlind) {
    if (prepared.length != literal.length) return false;
    for (int k = 0; k < 2; ++k) {
        const int32_t at = prepared.offset[k];
        if (at < 0 || at >= literal.length) return false;
        const uint8_t byte = literal.bytes[at];
        const uint8_t caseBit = caseBlind && static_cast<uint8_t>((byte | 0x20) - 'a') < 26 ? 0x20 : 0;
        if (prepared.caseBit[k] != caseBit || prepared.value[k] != (byte | caseBit)) return false;
    }
    return true;
}

// The scan of the literal node `role` names (which must be a literal).
inline LiteralScan scanOf(const RegexNode* nodes, const LiteralRole& role) {
    LiteralScan scan{{nullptr, 0}, role.ignoreCase != 0, nullptr, nullptr};
    literalBytes(nodes[role.node], &scan.literal);
    if (scan.ignoreCase && preparedFor(role.caseBlind, scan.literal, true)) scan.caseBlind = &role.caseBlind;
    if (!scan.ignoreCase && preparedFor(role.exact, scan.literal, false)) scan.exact = &role.exact;
    return scan;
}

// The scan of a literal node without a prepared form.
inline LiteralScan plainScanOf(const RegexNode& node, bool ignoreCase) {
    LiteralScan scan{{nullptr, 0}, ignoreCase, nullptr, nullptr};
    literalBytes(node, &scan.literal);
    return scan;
}

// The plain byte loops without case, trying the start positions in order
// (from the last one back); need 1 <= literal.length <= len.
int32_t findFirstWithoutCase(const uint8_t* text, int32_t len, const LiteralBytes& literal);
int32_t findLastWithoutCase(const uint8_t* text, int32_t len, const LiteralBytes& literal);

// First (Last) position of the literal in text[0, len), or -1.  Without case
// the bytes 'a'..'z' compare equal to 'A'..'Z'; no other byte is folded.
inline int32_t findFirstLiteral(const uint8_t* text, int32_t len, const LiteralScan& scan) {
    const LiteralBytes& literal = scan.literal;
    if (literal.length < 1 || len < literal.length) return -1;
    if (scan.caseBlind != nullptr) return kernels::findCaseBlind(text, len, *scan.caseBlind, literal.bytes);
    if (scan.ignoreCase) return findFirstWithoutCase(text, len, literal);
    if (scan.exact != nullptr && literal.length > 1) return kernels::findExact(text, len, *scan.exact, literal.bytes);
    return search_direct::firstSubstring(text, len, literal.bytes, literal.length);
}

inline int32_t findLastLiteral(const uint8_t* text, int32_t len, const LiteralScan& scan) {
    const LiteralBytes& literal = scan.literal;
    if (literal.length < 1 || len < literal.length) return -1;
    if (scan.caseBlind != nullptr) return kernels::findCaseBlindReverse(text, len, *scan.caseBlind, literal.bytes);
    if (scan.ignoreCase) return findLastWithoutCase(text, len, literal);
    if (scan.exact != nullptr && literal.length > 1)
        return kernels::findExactReverse(text, len, *scan.exact, literal.bytes);
    return search_direct::lastSubstring(text, len, literal.bytes, literal.length);
}

inline int32_t findFirstLiteral(const uint8_t* text, int32_t len, const LiteralBytes& literal, bool ignoreCase) {
    return findFirstLiteral(text, len, LiteralScan{literal, ignoreCase, nullptr, nullptr});
}
inline int32_t findLastLiteral(const uint8_t* text, int32_t len, const LiteralBytes& literal, bool ignoreCase) {
    return findLastLiteral(text, len, LiteralScan{literal, ignoreCase, nullptr, nullptr});
}

}  // namespace olk
