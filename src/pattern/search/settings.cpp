// The two run-time settings a compiled pattern carries.
#include "exports.h"
#include "pattern/pattern_state.h"

// Zero is accepted. The limit is read from the header whenever a search derives its recursion
// budget, so a change needs no recompiling.
OlkResult olk::olksRegExpSetMatchLimit(int32_t limit, OlkPatternState* state) {
    if (state == nullptr) return olkResultNullPtr;
    if (limit < 0) return olkResultNegativeLength;
    state->header.matchLimit = limit;
    return olkResultOk;
}

OlkResult olk::olksRegExpSetFormat(int32_t format, OlkPatternState* state) {
    if (state == nullptr) return olkResultNullPtr;
    // An unknown format is refused before the store, keeping the previous one.
    if (format != kTextFormatBytes && format != kTextFormatUtf8) return olkResultBadArg;
    state->header.textFormat = format;
    return olkResultOk;
}
