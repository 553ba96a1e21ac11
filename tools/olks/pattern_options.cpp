/*
 * Both functions ask the library for a size, allocate zeroed 64-bit storage in the caller's
 * object, then build the compiled form there.
 */
#include "pattern_options.h"

#include <cstdio>

#include "io.h"

namespace olks {

bool compilePattern(const std::string& pattern, const std::string& letters, Pattern& out, bool report) {
    int32_t size = 0;
    olksRegExpGetSize(pattern.c_str(), &size);
    // Rounds the byte count up to whole words, never zero of them: 20 bytes give 3 words, 0 give
    // 1.
    out.storage.assign(static_cast<size_t>(size) / 8 + 1, 0);
    int32_t errorOffset = 0;
    const OlkResult status = olksRegExpInit(pattern.c_str(), letters.c_str(), out.state(), &errorOffset);
    if (status == olkResultOk) return true;
    if (!report) return false;
    fail("bad pattern: %s at offset %d", statusName(status), errorOffset);
    // Both lines share the two-space indent, so offset 3 puts the caret under the fourth byte; a
    // negative width would pad too.
    std::fprintf(stderr, "  %s\n  %*s^\n", pattern.c_str(), errorOffset < 0 ? 0 : errorOffset, "");
    return false;
}

bool compileFormat(const std::string& text, Format& out) {
    int32_t size = 0;
    olksRegExpReplaceGetSize(text.c_str(), &size);
    // Discards earlier contents, so one Format can be compiled into repeatedly.
    out.storage.assign(static_cast<size_t>(size) / 8 + 1, 0);
    const OlkResult status = olksRegExpReplaceInit(text.c_str(), out.format());
    if (status == olkResultOk) return true;
    fail("bad format '%s': %s", text.c_str(), statusName(status));
    return false;
}

}  // namespace olks
