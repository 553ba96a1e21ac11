// Random pattern, options, text format, match limit, span capacity and
// subject: a search must never crash, read outside the subject or report
// spans outside it, and the start-position filter must never change what
// it reports.
//
// Input layout: byte 0 option bits, byte 1 span capacity, byte 2 match
// limit (x 16), then the pattern up to the first zero byte, then the subject.
// The limits stay below 4096 so that the work bound of the two searches an
// input makes fits the fuzz step's time-out, instrumented as they are.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "olkch.h"
#include "option_letters.h"
#include "pattern/search/search.h"

namespace {

// The pattern of an input compiled into `storage`, or null when it does not compile.
OlkPatternState* compileInput(const uint8_t* data, const char* patternText, std::vector<uint64_t>& storage) {
    int32_t stateSize = 0;
    if (olksRegExpGetSize(patternText, &stateSize) != olkResultOk) return nullptr;
    storage.assign(static_cast<size_t>(stateSize) / 8 + 1, 0);
    OlkPatternState* state = reinterpret_cast<OlkPatternState*>(storage.data());
    char options[8];
    int32_t errorOffset = 0;
    if (olksRegExpInit(patternText, olkfuzz::optionLetters(data[0], options), state, &errorOffset) != olkResultOk)
        return nullptr;
    olksRegExpSetFormat((data[0] >> 5) & 1, state);
    olksRegExpSetMatchLimit(data[2] * 16, state);
    return state;
}

// The filtered search must report exactly what the plain one reports, and
// every span must lie inside the subject.
void checkSearch(const uint8_t* text, int32_t length, OlkPatternState* state, int32_t capacity) {
    std::vector<OlkMatchSpan> spans(static_cast<size_t>(capacity));
    int32_t count = capacity;
    const OlkResult status = olksRegExpFind_8u(text, length, state, spans.data(), &count);
    std::vector<OlkMatchSpan> plainSpans(static_cast<size_t>(capacity));
    int32_t plainCount = capacity;
    const OlkResult plainStatus = olk::searchPatternWith(text, length, state, plainSpans.data(), &plainCount,
                                                         olk::GlobalSpans::GroupsOnly, olk::PlanSource::NoPrefilters);
    if (plainStatus != status) std::abort();
    if (status < 0) return;
    if (plainCount != count || count < 0 || count > capacity) std::abort();
    for (int32_t i = 0; i < count; ++i) {
        if (plainSpans[i].ptr != spans[i].ptr || plainSpans[i].len != spans[i].len) std::abort();
        if (spans[i].len >= 0 && (spans[i].ptr < text || spans[i].ptr + spans[i].len > text + length)) std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 3) return 0;
    const uint8_t* end = data + size;
    const uint8_t* pattern = data + 3;
    const uint8_t* zero = static_cast<const uint8_t*>(std::memchr(pattern, 0, static_cast<size_t>(end - pattern)));
    if (zero == nullptr) return 0;
    std::vector<char> patternText(pattern, zero + 1);
    std::vector<uint8_t> subject(zero + 1, end);  // own allocation: ASan sees any overread
    std::vector<uint64_t> storage;
    OlkPatternState* state = compileInput(data, patternText.data(), storage);
    if (state == nullptr) return 0;
    const uint8_t* text = subject.empty() ? reinterpret_cast<const uint8_t*>("") : subject.data();
    checkSearch(text, static_cast<int32_t>(subject.size()), state, 1 + data[1] % 16);
    return 0;
}
