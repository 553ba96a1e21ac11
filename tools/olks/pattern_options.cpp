#include "pattern_options.h"

#include <cstdio>

#include "io.h"

namespace olks {

int readOptions(int argc, char** argv, bool& help, const std::function<bool(const std::string&)>& takeLong,
                const std::function<bool(char)>& takeLetter) {
    int i = 0;
    for (; i < argc && argv[i][0] == '-' && argv[i][1] != 0; ++i) {
        const std::string arg = argv[i];
        if (arg == "--") return i + 1;
        if (arg == "--help") {
            help = true;
            return i + 1;
        }
        if (arg[1] == '-') {
            if (!takeLong(arg)) return -1;
            continue;
        }
        for (size_t k = 1; k < arg.size(); ++k)
            if (!takeLetter(arg[k])) return -1;
    }
    return i;
}

bool isPatternLetter(char c) { return c == 'i' || c == 'm' || c == 's' || c == 'x'; }

std::vector<std::string> fileOperands(int first, int argc, char** argv) {
    std::vector<std::string> files(argv + first, argv + argc);
    if (files.empty()) files.push_back("-");
    return files;
}

bool compilePattern(const std::string& pattern, const std::string& letters, Pattern& out) {
    int32_t size = 0;
    olksRegExpGetSize(pattern.c_str(), &size);
    out.storage.assign(static_cast<size_t>(size) / 8 + 1, 0);
    int32_t errorOffset = 0;
    const OlkResult status = olksRegExpInit(pattern.c_str(), letters.c_str(), out.state(), &errorOffset);
    if (status == olkResultOk) return true;
    fail("bad pattern: %s at offset %d", statusName(status), errorOffset);
    std::fprintf(stderr, "  %s\n  %*s^\n", pattern.c_str(), errorOffset < 0 ? 0 : errorOffset, "");
    return false;
}

bool compileFormat(const std::string& text, Format& out) {
    int32_t size = 0;
    olksRegExpReplaceGetSize(text.c_str(), &size);
    out.storage.assign(static_cast<size_t>(size) / 8 + 1, 0);
    const OlkResult status = olksRegExpReplaceInit(text.c_str(), out.format());
    if (status == olkResultOk) return true;
    fail("bad format '%s': %s", text.c_str(), statusName(status));
    return false;
}

}  // namespace olks
