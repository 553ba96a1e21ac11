// olkch/strings.hpp: the string primitives of the C++ layer (included by
// olkch.hpp).  They take std::string_view and return std::optional
// positions; an empty view without storage is an empty string.
#pragma once

#include <concepts>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "status.hpp"

namespace olk {

namespace detail {

using ByteSearch = OlkResult (*)(const uint8_t*, int32_t, uint8_t, int32_t*);
using StringSearch = OlkResult (*)(const uint8_t*, int32_t, const uint8_t*, int32_t, int32_t*);

inline std::optional<size_t> searchByte(ByteSearch search, std::string_view text, char c) {
    int32_t index;
    check(search(bytes(text), length32(text.size()), static_cast<uint8_t>(c), &index));
    return position(index);
}

inline std::optional<size_t> searchString(StringSearch search, std::string_view text, std::string_view what) {
    int32_t index;
    check(search(bytes(text), length32(text.size()), bytes(what), length32(what.size()), &index));
    return position(index);
}

}  // namespace detail

inline std::optional<size_t> find(std::string_view text, char c) { return detail::searchByte(olksFindC_8u, text, c); }
inline std::optional<size_t> rfind(std::string_view text, char c) {
    return detail::searchByte(olksFindRevC_8u, text, c);
}

// An empty needle is never found.
inline std::optional<size_t> find(std::string_view text, std::string_view needle) {
    return detail::searchString(olksFind_8u, text, needle);
}
inline std::optional<size_t> rfind(std::string_view text, std::string_view needle) {
    return detail::searchString(olksFindRev_8u, text, needle);
}

// First (last) byte of text that occurs in set.
inline std::optional<size_t> findAnyOf(std::string_view text, std::string_view set) {
    return detail::searchString(olksFindCAny_8u, text, set);
}
inline std::optional<size_t> findLastOf(std::string_view text, std::string_view set) {
    return detail::searchString(olksFindRevCAny_8u, text, set);
}

// Byte-wise ordering of two strings: the common prefix decides, then length.
inline int compare(std::string_view a, std::string_view b) {
    int32_t result;
    size_t common = a.size() < b.size() ? a.size() : b.size();
    detail::check(olksCompare_8u(detail::bytes(a), detail::bytes(b), detail::length32(common), &result));
    if (result != 0) return result;
    return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
}

inline bool equalIgnoreCaseLatin(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    int32_t result;
    detail::check(olksCompareIgnoreCaseLatin_8u(detail::bytes(a), detail::bytes(b), detail::length32(a.size()), &result));
    return result == 0;
}

inline std::string toLowerLatin(std::string_view s) {
    std::string out(s.size(), '\0');
    detail::check(olksLowercaseLatin_8u(detail::bytes(s), reinterpret_cast<uint8_t*>(out.data()),
                                        detail::length32(s.size())));
    return out;
}

inline std::string toUpperLatin(std::string_view s) {
    std::string out(s.size(), '\0');
    detail::check(olksUppercaseLatin_8u(detail::bytes(s), reinterpret_cast<uint8_t*>(out.data()),
                                        detail::length32(s.size())));
    return out;
}

/// The bytes of s without leading and trailing bytes of set (a view into s).
inline std::string_view trim(std::string_view s, std::string_view set = " \t\r\n") {
    size_t first = 0, last = s.size();
    while (first < last && set.find(s[first]) != std::string_view::npos) ++first;
    while (last > first && set.find(s[last - 1]) != std::string_view::npos) --last;
    return s.substr(first, last - first);
}

/// Fields of s between delimiters (a delimiter at the very end yields no
// empty field after it; an empty s yields no field).
inline std::vector<std::string_view> split(std::string_view s, char delim) {
    std::vector<std::string_view> fields;
    while (!s.empty()) {
        std::optional<size_t> at = find(s, delim);
        if (!at) {
            fields.push_back(s);
            break;
        }
        fields.push_back(s.substr(0, *at));
        s.remove_prefix(*at + 1);
    }
    return fields;
}

// The views would point into a temporary string.
template <class S>
    requires detail::TemporaryString<S>
std::string_view trim(S&& s, std::string_view set = " \t\r\n") = delete;
template <class S>
    requires detail::TemporaryString<S>
std::vector<std::string_view> split(S&& s, char delim) = delete;

inline uint32_t hash(std::string_view s) {
    uint32_t h;
    detail::check(olksHash_8u32u(detail::bytes(s), detail::length32(s.size()), &h));
    return h;
}

inline uint32_t hashSJ2(std::string_view s) {
    uint32_t h;
    detail::check(olksHashSJ2_8u32u(detail::bytes(s), detail::length32(s.size()), &h));
    return h;
}

inline uint32_t hashMSCS(std::string_view s) {
    uint32_t h;
    detail::check(olksHashMSCS_8u32u(detail::bytes(s), detail::length32(s.size()), &h));
    return h;
}

/// UTF-8 to UTF-16 (little-endian units); a malformed byte becomes U+0080..U+00FF.
inline std::u16string toUtf16(std::string_view utf8) {
    std::u16string out(utf8.size(), u'\0');  // never more units than bytes
    uint32_t consumed = static_cast<uint32_t>(utf8.size());
    uint32_t written = static_cast<uint32_t>(out.size());
    detail::check(olksConvertUTF_8u16u(detail::bytes(utf8), &consumed, reinterpret_cast<uint16_t*>(out.data()),
                                       &written, 0));
    out.resize(written);
    return out;
}

inline std::string toUtf8(std::u16string_view utf16) {
    if (utf16.empty()) return std::string();  // its data may be null, which the C function refuses
    std::string out(utf16.size() * 3, '\0');  // never more than three bytes per unit
    uint32_t consumed = static_cast<uint32_t>(utf16.size());
    uint32_t written = static_cast<uint32_t>(out.size());
    detail::check(olksConvertUTF_16u8u(reinterpret_cast<const uint16_t*>(utf16.data()), &consumed,
                                       reinterpret_cast<uint8_t*>(out.data()), &written, 0));
    out.resize(written);
    return out;
}

}  // namespace olk
