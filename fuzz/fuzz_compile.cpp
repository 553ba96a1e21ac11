// Compiles random pattern texts under random options into an object of
// exactly the reported size (ASan catches any byte written past it) and
// checks the layout of every program that compiles.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "exports.h"
#include "pattern/inspect/program_check.h"

namespace {

std::string optionLetters(uint8_t bits) {
    std::string letters;
    for (int i = 0; i < 5; ++i)
        if (bits & (1u << i)) letters += "gimsx"[i];
    return letters;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const std::string options = optionLetters(data[0]);
    // The pattern ends at its first zero byte, like the text a caller passes.
    const std::string pattern(reinterpret_cast<const char*>(data + 1), strnlen(reinterpret_cast<const char*>(data + 1), size - 1));

    int32_t objectSize = 0;
    if (olk::olksRegExpGetSize(pattern.c_str(), &objectSize) != olkResultOk) abort();
    auto* object = static_cast<uint8_t*>(std::malloc(static_cast<size_t>(objectSize)));
    std::memset(object, 0xA5, static_cast<size_t>(objectSize));
    auto* state = reinterpret_cast<OlkPatternState*>(object);
    int32_t errorOffset = -1;
    const OlkResult status = olk::olksRegExpInit(pattern.c_str(), options.c_str(), state, &errorOffset);
    if (status == olkResultOk) {
        const std::string problem = olk::checkProgramLayout(*state, static_cast<size_t>(objectSize));
        if (!problem.empty()) {
            std::fprintf(stderr, "layout: %s\n", problem.c_str());
            abort();
        }
    } else if (errorOffset < 0 || errorOffset > static_cast<int32_t>(pattern.size())) {
        std::fprintf(stderr, "error offset %d outside the pattern\n", errorOffset);
        abort();
    }
    std::free(object);
    return 0;
}
