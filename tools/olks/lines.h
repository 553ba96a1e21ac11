// Lines in a buffer of text: a line ends at its line feed, the last one
// possibly at the end of the text.
#pragma once

#include <cstdint>
#include <cstring>

namespace olks {

// The line feed ending the line at p, or end.
inline const uint8_t* lineEnd(const uint8_t* p, const uint8_t* end) {
    const void* nl = p < end ? std::memchr(p, '\n', static_cast<size_t>(end - p)) : nullptr;
    return nl != nullptr ? static_cast<const uint8_t*>(nl) : end;
}

// The start of the line after the one holding p, or end.
inline const uint8_t* nextLine(const uint8_t* p, const uint8_t* end) {
    const uint8_t* nl = lineEnd(p, end);
    return nl < end ? nl + 1 : end;
}

// The start of the line holding p, or from when it starts before from.
inline const uint8_t* lineStart(const uint8_t* from, const uint8_t* p) {
    const void* nl = p > from ? memrchr(from, '\n', static_cast<size_t>(p - from)) : nullptr;
    return nl != nullptr ? static_cast<const uint8_t*>(nl) + 1 : from;
}

// The start of the count-th line before the line that starts at p, or
// from when fewer lines lie between.
inline const uint8_t* linesBack(const uint8_t* from, const uint8_t* p, long long count) {
    for (long long k = 0; k < count && p > from; ++k) p = lineStart(from, p - 1);
    return p;
}

// The line feeds among n bytes.
long long countLineFeeds(const uint8_t* p, long long n);

}  // namespace olks
