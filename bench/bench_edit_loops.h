// Plain byte loops, built in their own unit at -O3 so that the compiler
// vectorises them: the code a user would write instead of calling olkCH.
#pragma once

#include <cstddef>
#include <cstdint>

namespace loops {
void lowercase(const uint8_t* src, uint8_t* dst, size_t len);
void uppercase(const uint8_t* src, uint8_t* dst, size_t len);
void replaceByte(const uint8_t* src, uint8_t* dst, size_t len, uint8_t oldValue, uint8_t newValue);
}  // namespace loops
