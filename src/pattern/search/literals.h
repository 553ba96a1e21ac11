// Finding the literal nodes of a program in a text, with and without case.
#pragma once

#include <cstdint>

#include "pattern/program.h"

namespace olk {

// The bytes of a NodeChar or NodeString; length 0 for any other node.
struct LiteralBytes {
    const uint8_t* bytes;
    int32_t length;
    uint8_t single;  // storage for a NodeChar's byte
};

bool isLiteralNode(const OlkRegexNode& node);
void literalBytes(const OlkRegexNode& node, LiteralBytes* out);

// First (Last) position of the literal in text[0, len), or -1.  Without case
// the bytes 'a'..'z' compare equal to 'A'..'Z'; no other byte is folded.
int32_t findFirstLiteral(const uint8_t* text, int32_t len, const LiteralBytes& literal, bool ignoreCase);
int32_t findLastLiteral(const uint8_t* text, int32_t len, const LiteralBytes& literal, bool ignoreCase);

}  // namespace olk
