// Compiling a pattern into an exactly sized object for the compiler tests.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "exports.h"
#include "pattern/inspect/dump.h"
#include "pattern/pattern_state.h"

namespace olktest {

struct CompiledPattern {
    std::vector<uint64_t> storage;
    size_t size = 0;
    OlkResult status = olkResultOk;
    int32_t errorOffset = -12345;  // untouched unless a compile error is reported

    OlkPatternState* state() { return reinterpret_cast<OlkPatternState*>(storage.data()); }
    const olk::PatternHeader& header() { return state()->header; }
    const olk::RegexNode* nodes() { return state()->nodes(); }
    int32_t nodeCount() { return header().nodeCount; }
    std::string program() { return olk::dumpNodes(*state()); }
    const uint8_t* begin() { return reinterpret_cast<const uint8_t*>(storage.data()); }
    const uint8_t* end() { return begin() + size; }
};

// Compiles into memory that held `fill` bytes before.
inline CompiledPattern compilePattern(const std::string& pattern, const char* options = nullptr, uint8_t fill = 0xFF) {
    CompiledPattern c;
    c.size = static_cast<size_t>(OLK_PATTERN_STATE_SIZE(static_cast<int32_t>(pattern.size())));
    c.storage.resize((c.size + 7) / 8);
    std::memset(c.storage.data(), fill, c.storage.size() * 8);
    c.status = olk::olksRegExpInit(pattern.c_str(), options, c.state(), &c.errorOffset);
    return c;
}

}  // namespace olktest
