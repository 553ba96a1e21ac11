// Pattern and format compilation shared by the grep and replace commands.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "olkch.h"

namespace olks {

// A compiled pattern in owned memory.
struct Pattern {
    std::vector<uint64_t> storage;
    OlkPatternState* state() { return reinterpret_cast<OlkPatternState*>(storage.data()); }
};

// Compiles pattern with the option letters; on failure prints the status,
// the error offset and the pattern with a caret under that offset, unless
// told not to report.
bool compilePattern(const std::string& pattern, const std::string& letters, Pattern& out, bool report = true);

// Compiles a replacement format ("$&", "$N", backslash quotes); the text
// must outlive the format.
struct Format {
    std::vector<uint64_t> storage;
    OlkReplaceFormat* format() { return reinterpret_cast<OlkReplaceFormat*>(storage.data()); }
};
bool compileFormat(const std::string& text, Format& out);

}  // namespace olks
