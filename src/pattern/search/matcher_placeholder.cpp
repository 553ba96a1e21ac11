// Weak stand-ins for the matcher's entry points until the matcher lands;
// its strong definitions replace these at link time.
#include <cstring>

#include "pattern/matcher/match_context.h"

namespace olk {

__attribute__((weak)) void initMatchContext(OlkMatchContext* ctx, OlkPatternState*, const uint8_t* subjectStart) {
    std::memset(ctx, 0, sizeof *ctx);
    ctx->subjectStart = subjectStart;
}

__attribute__((weak)) MatchOutcome matchAttempt(const uint8_t*, int32_t, OlkMatchContext*, int32_t, int32_t) {
    return NoMatch;
}

}  // namespace olk
