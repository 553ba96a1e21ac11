// The literal shortcuts: they narrow the text before the matcher runs, or
// answer the search without it.
#pragma once

#include <cstdint>

#include "olkch.h"
#include "pattern/plan/search_plan.h"

namespace olk {

// The part of the caller's text matching runs over.
struct WorkingText {
    const uint8_t* start;
    int32_t length;
};

// The search as the shortcuts see it.
struct ShortcutScope {
    const OlkPatternState* state;
    const PlanView& plan;  // read in place: never copied whole
    int32_t textFormat;
};

// The required-literal cut, then the leading-literal jump (one pass when
// both look for the same literal).
void narrowByLiterals(const ShortcutScope& scope, WorkingText* text);

// A plain alternation of literals answered without the matcher; false when
// the shortcut does not apply to this text format.
bool answerLiteralAlternatives(const ShortcutScope& scope, const WorkingText& text, OlkMatchSpan* spans,
                               int32_t* numSpans);

// A program that is one literal, or (in a global search) a plain
// alternation of literals without groups, answered by the literal scans
// alone where that is sure to give what the matcher gives (enough budget,
// literals that may start wherever they occur); false otherwise.
bool answerByLiterals(const ShortcutScope& scope, const WorkingText& text, bool global, OlkMatchSpan* spans,
                      int32_t* numSpans);

// Whether answerByLiterals may apply at all: a cheap first look.
inline bool mayAnswerByLiterals(const ShortcutScope& scope, bool global) {
    return (scope.plan.core->flags & kPlanLiteralProgram) ||
           (global && scope.state->header.searchShortcut == kShortcutLiteralAlternatives);
}

}  // namespace olk
