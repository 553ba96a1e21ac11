// Random pattern, options, text format, match limit, span capacity and
// subject: a search must never crash, read outside the subject or report
// spans outside it, and the start-position filter must never change what
// it reports.
//
// Input layout: byte 0 option bits, byte 1 span capacity, byte 2 match
// limit (x 64), then the pattern up to the first zero byte, then the subject.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "olkch.h"
#include "option_letters.h"
#include "pattern/search/search.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 3) return 0;
    const uint8_t* end = data + size;
    const uint8_t* pattern = data + 3;
    const uint8_t* zero = static_cast<const uint8_t*>(std::memchr(pattern, 0, static_cast<size_t>(end - pattern)));
    if (zero == nullptr) return 0;
    std::vector<char> patternText(pattern, zero + 1);
    std::vector<uint8_t> subject(zero + 1, end);  // own allocation: ASan sees any overread
    char options[8];
    int32_t stateSize = 0;
    if (olksRegExpGetSize(patternText.data(), &stateSize) != olkResultOk) return 0;
    std::vector<uint64_t> storage(static_cast<size_t>(stateSize) / 8 + 1);
    OlkPatternState* state = reinterpret_cast<OlkPatternState*>(storage.data());
    int32_t errorOffset = 0;
    if (olksRegExpInit(patternText.data(), olkfuzz::optionLetters(data[0], options), state, &errorOffset) != olkResultOk)
        return 0;
    olksRegExpSetFormat((data[0] >> 5) & 1, state);
    olksRegExpSetMatchLimit(data[2] * 64, state);
    const int32_t capacity = 1 + data[1] % 16;
    std::vector<OlkMatchSpan> spans(static_cast<size_t>(capacity));
    int32_t count = capacity;
    const int32_t length = static_cast<int32_t>(subject.size());
    const uint8_t* text = subject.empty() ? reinterpret_cast<const uint8_t*>("") : subject.data();
    const OlkResult status = olksRegExpFind_8u(text, length, state, spans.data(), &count);
    std::vector<OlkMatchSpan> plainSpans(static_cast<size_t>(capacity));
    int32_t plainCount = capacity;
    const OlkResult plainStatus = olk::searchPatternWith(text, length, state, plainSpans.data(), &plainCount,
                                                         olk::GlobalSpans::GroupsOnly, false);
    if (plainStatus != status) std::abort();
    if (status < 0) return 0;
    if (plainCount != count) std::abort();
    for (int32_t i = 0; i < count; ++i)
        if (plainSpans[i].ptr != spans[i].ptr || plainSpans[i].len != spans[i].len) std::abort();
    if (count < 0 || count > capacity) std::abort();
    for (int32_t i = 0; i < count; ++i) {
        if (spans[i].len < 0) continue;
        if (spans[i].ptr < text || spans[i].ptr + spans[i].len > text + length) std::abort();
    }
    return 0;
}
