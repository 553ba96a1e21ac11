// A readable listing of a compiled program, for tests and `olks dump`.
// Reads the object through its layout only; calls nothing in the library.
#pragma once

#include <string>

#include "pattern/pattern_state.h"
#include "pattern/program.h"

namespace olk {

// Name of a node kind without its "Node" prefix ("Char", "GroupEnd"), or
// "?" for a code that is no kind.
const char* nodeKindName(uint32_t kind);

// One node on one line without index, e.g. `String "ab" x=4`,
// `GreedyRepeat 0..inf`, `Capture g=1 body=2 slot=1`.
std::string dumpNode(const RegexNode& node);

// The nodes of a program joined by "; " (compact form for test tables).
std::string dumpNodes(const OlkPatternState& state);

// The header line (options, nodes, slots, required literal, shortcut)
// followed by one indexed line per node.
std::string dumpProgram(const OlkPatternState& state);

// The search plan the compiler stored: one line for its core, then one per
// literal role and one for the start filter when the object holds a body.
std::string dumpPlan(const OlkPatternState& state);

}  // namespace olk
