// Random pattern, options, replacement format, capacities and source: a
// replacement must never crash, write outside its destination, or report
// lengths beyond the source or the destination.
//
// Input layout: byte 0 option bits, byte 1 span capacity, byte 2
// destination capacity, byte 3 match limit (x 16, so the work bound fits
// the fuzz step's time-out), then the pattern and the format, each ended
// by a zero byte, then the source.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "olkch.h"
#include "option_letters.h"

namespace {

const uint8_t* nextText(const uint8_t* from, const uint8_t* end, std::vector<char>& out) {
    const uint8_t* zero = static_cast<const uint8_t*>(std::memchr(from, 0, static_cast<size_t>(end - from)));
    if (zero == nullptr) return nullptr;
    out.assign(from, zero + 1);
    return zero + 1;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 4) return 0;
    const uint8_t* end = data + size;
    std::vector<char> pattern, formatText;
    const uint8_t* rest = nextText(data + 4, end, pattern);
    if (rest == nullptr || (rest = nextText(rest, end, formatText)) == nullptr || rest == end) return 0;
    std::vector<uint8_t> source(rest, end);
    int32_t stateSize = 0, formatSize = 0;
    olksRegExpGetSize(pattern.data(), &stateSize);
    olksRegExpReplaceGetSize(formatText.data(), &formatSize);
    std::vector<uint64_t> stateStorage(static_cast<size_t>(stateSize) / 8 + 1);
    std::vector<uint64_t> formatStorage(static_cast<size_t>(formatSize) / 8 + 1);
    OlkPatternState* state = reinterpret_cast<OlkPatternState*>(stateStorage.data());
    OlkReplaceFormat* format = reinterpret_cast<OlkReplaceFormat*>(formatStorage.data());
    char options[8];
    int32_t errorOffset = 0;
    if (olksRegExpInit(pattern.data(), olkfuzz::optionLetters(data[0], options), state, &errorOffset) != olkResultOk) return 0;
    if (olksRegExpReplaceInit(formatText.data(), format) != olkResultOk) return 0;
    olksRegExpSetFormat((data[0] >> 5) & 1, state);
    olksRegExpSetMatchLimit(data[3] * 16, state);
    const int32_t spanCapacity = 1 + data[1] % 16;
    const int32_t capacity = 1 + data[2];
    std::vector<OlkMatchSpan> spans(static_cast<size_t>(spanCapacity));
    std::vector<uint8_t> destination(static_cast<size_t>(capacity));
    int32_t consumed = static_cast<int32_t>(source.size());
    int32_t written = capacity;
    int32_t count = spanCapacity;
    olksRegExpReplace_8u(source.data(), &consumed, destination.data(), &written, spans.data(), &count, state, format);
    if (consumed < 0 || consumed > static_cast<int32_t>(source.size())) std::abort();
    if (written < 0 || written > capacity) std::abort();
    return 0;
}
