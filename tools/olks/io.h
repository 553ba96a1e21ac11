// Small I/O helpers shared by the olks commands.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace olks {

// Reads a whole file ("-" or empty: standard input).  On failure prints
// "olks: NAME: reason" to standard error and returns false.
bool readWholeFile(const std::string& path, std::vector<uint8_t>& out);

// Opens a file for streaming ("-": standard input); null after printing an error.
std::FILE* openInput(const std::string& path);

// Prints "olks: " and the message to standard error; returns kExitError.
int fail(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Name of an OlkResult status code, for messages.
const char* statusName(int32_t status);

}  // namespace olks
