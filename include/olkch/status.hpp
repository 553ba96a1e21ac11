// olkch/status.hpp: status codes and the exception of the C++ layer
// (included by olkch.hpp).
#pragma once

#include <cstddef>
#include <concepts>
#include <cstdint>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>

#include "olkch.h"

namespace olk {

/// The library's status codes (olkch.h names each).
enum class Status : int32_t {
    Ok = olkResultOk,
    Size = olkResultSize,
    BadArg = olkResultBadArg,
    NullPtr = olkResultNullPtr,
    NegativeLength = olkResultNegativeLength,
    RegExpEscape = olkResultRegExpEscape,
    RegExpClass = olkResultRegExpClass,
    BadGroupRef = olkResultBadGroupRef,
    RegExpGroup = olkResultRegExpGroup,
    RegExpQuantifier = olkResultRegExpQuantifier,
    MatchLimit = olkResultMatchLimit,
    NotPattern = olkResultNotPattern,
    RegExpOption = olkResultRegExpOption,
    SpansTruncated = olkResultSpansTruncated,
    SlotsExhausted = olkResultSlotsExhausted,
    FieldTruncated = olkResultFieldTruncated,
};

inline std::string_view statusMessage(Status status) noexcept {
    return olkResultText(static_cast<OlkResult>(status));
}

constexpr bool isError(Status status) noexcept { return static_cast<int32_t>(status) < 0; }

/// Thrown by the throwing members of the C++ layer.
class Error : public std::runtime_error {
public:
    explicit Error(Status status, int32_t offset = -1)
        : std::runtime_error(describe(status, offset)), status_(status), offset_(offset) {}
    Status status() const noexcept { return status_; }
    /// Byte offset of a pattern compile error in the pattern, else -1.
    int32_t offset() const noexcept { return offset_; }

private:
    static std::string describe(Status status, int32_t offset) {
        std::string text(statusMessage(status));
        if (offset >= 0) text += " at offset " + std::to_string(offset);
        return text;
    }
    Status status_;
    int32_t offset_;
};

namespace detail {

// An empty view may hold a null pointer, which the C functions refuse; an
// empty literal stands in for it, so results can point into it.
inline std::string_view nonNull(std::string_view s) noexcept { return s.data() != nullptr ? s : std::string_view(""); }

inline const uint8_t* bytes(std::string_view s) noexcept { return reinterpret_cast<const uint8_t*>(nonNull(s).data()); }

inline int32_t length32(size_t n) {
    if (n > static_cast<size_t>(std::numeric_limits<int32_t>::max()))
        throw std::length_error("olkCH strings are limited to 2^31 - 1 bytes");
    return static_cast<int32_t>(n);
}

inline std::optional<size_t> position(int32_t index) noexcept {
    return index < 0 ? std::nullopt : std::optional<size_t>(static_cast<size_t>(index));
}

inline void check(OlkResult result) {
    if (result < 0) throw Error(static_cast<Status>(result));
}

// A std::string passed as a temporary (S deduced from an rvalue): a view
// into it would dangle once the call's full expression ends.
template <class S>
concept TemporaryString = std::same_as<std::remove_cv_t<S>, std::string>;

}  // namespace detail

}  // namespace olk
