// Option reading and pattern compilation shared by the grep and replace
// commands.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "olkch.h"

namespace olks {

// Reads the options before a command's operands.  "--" ends them and
// "--help" sets help and stops; takeLong gets any other "--name..."
// argument and takeLetter each letter of a cluster such as "-in"; both
// return false once they have reported an option they do not know.
// Returns the index of the first operand, or -1 after such an error.
int readOptions(int argc, char** argv, bool& help, const std::function<bool(const std::string&)>& takeLong,
                const std::function<bool(char)>& takeLetter);

// Whether c is a pattern option letter a command passes on: i, m, s or x.
bool isPatternLetter(char c);

// The FILE operands from argv[first] on; "-" (standard input) when none.
std::vector<std::string> fileOperands(int first, int argc, char** argv);

// A compiled pattern in owned memory.
struct Pattern {
    std::vector<uint64_t> storage;
    OlkPatternState* state() { return reinterpret_cast<OlkPatternState*>(storage.data()); }
};

// Compiles pattern with the option letters; on failure prints the status,
// the error offset and the pattern with a caret under that offset.
bool compilePattern(const std::string& pattern, const std::string& letters, Pattern& out);

// Compiles a replacement format ("$&", "$N", backslash quotes); the text
// must outlive the format.
struct Format {
    std::vector<uint64_t> storage;
    OlkReplaceFormat* format() { return reinterpret_cast<OlkReplaceFormat*>(storage.data()); }
};
bool compileFormat(const std::string& text, Format& out);

}  // namespace olks
