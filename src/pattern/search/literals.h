// Finding the literal nodes of a program in a text, with and without case.
#pragma once

#include <cstdint>

#include "pattern/plan/program_facts.h"
#include "pattern/plan/search_plan.h"

namespace olk {

// A literal as the search looks for it: without case, with its prepared
// case-blind form when the plan has one, else by the plain byte loop.
struct LiteralScan {
    LiteralBytes literal;
    bool ignoreCase;
    const kernels::CaseBlindLiteral* caseBlind;
};

// A prepared form is followed only when it was made for a literal of this
// length, so an overwritten one never reads outside the literal.
inline bool preparedFor(const kernels::CaseBlindLiteral& prepared, int32_t length) {
    return prepared.length == length;
}

// The scan of the literal node `role` names (which must be a literal).
inline LiteralScan scanOf(const OlkRegexNode* nodes, const LiteralRole& role) {
    LiteralScan scan{{nullptr, 0}, role.ignoreCase != 0, nullptr};
    literalBytes(nodes[role.node], &scan.literal);
    if (scan.ignoreCase && preparedFor(role.caseBlind, scan.literal.length)) scan.caseBlind = &role.caseBlind;
    return scan;
}

// The scan of a literal node without a prepared form.
inline LiteralScan plainScanOf(const OlkRegexNode& node, bool ignoreCase) {
    LiteralScan scan{{nullptr, 0}, ignoreCase, nullptr};
    literalBytes(node, &scan.literal);
    return scan;
}

// First (Last) position of the literal in text[0, len), or -1.  Without case
// the bytes 'a'..'z' compare equal to 'A'..'Z'; no other byte is folded.
int32_t findFirstLiteral(const uint8_t* text, int32_t len, const LiteralScan& scan);
int32_t findLastLiteral(const uint8_t* text, int32_t len, const LiteralScan& scan);

inline int32_t findFirstLiteral(const uint8_t* text, int32_t len, const LiteralBytes& literal, bool ignoreCase) {
    return findFirstLiteral(text, len, LiteralScan{literal, ignoreCase, nullptr});
}
inline int32_t findLastLiteral(const uint8_t* text, int32_t len, const LiteralBytes& literal, bool ignoreCase) {
    return findLastLiteral(text, len, LiteralScan{literal, ignoreCase, nullptr});
}

}  // namespace olk
