#include "io.h"

#include <cerrno>
#include <cstdarg>
#include <cstring>

#include "commands.h"
#include "olkch.h"

namespace olks {

std::FILE* openInput(const std::string& path) {
    if (path.empty() || path == "-") return stdin;
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (f == nullptr) fail("%s: %s", path.c_str(), std::strerror(errno));
    return f;
}

bool readWholeFile(const std::string& path, std::vector<uint8_t>& out) {
    std::FILE* f = openInput(path);
    if (f == nullptr) return false;
    out.clear();
    uint8_t chunk[1 << 16];
    size_t got;
    while ((got = std::fread(chunk, 1, sizeof chunk, f)) > 0) out.insert(out.end(), chunk, chunk + got);
    bool ok = !std::ferror(f);
    if (!ok) fail("%s: %s", path.empty() ? "-" : path.c_str(), std::strerror(errno));
    if (f != stdin) std::fclose(f);
    return ok;
}

int fail(const char* format, ...) {
    std::fputs("olks: ", stderr);
    va_list args;
    va_start(args, format);
    std::vfprintf(stderr, format, args);
    va_end(args);
    std::fputc('\n', stderr);
    return kExitError;
}

const char* statusName(int32_t status) {
    switch (status) {
        case olkResultOk: return "ok";
        case olkResultSize: return "size below 1";
        case olkResultBadArg: return "bad argument";
        case olkResultNullPtr: return "null pointer";
        case olkResultNegativeLength: return "negative length or range outside the string";
        case olkResultRegExpEscape: return "malformed escape";
        case olkResultRegExpClass: return "malformed bracket class";
        case olkResultBadGroupRef: return "reference to a group that does not exist";
        case olkResultRegExpGroup: return "parenthesis or group error";
        case olkResultRegExpQuantifier: return "quantifier error";
        case olkResultMatchLimit: return "match limit reached";
        case olkResultNotPattern: return "not a compiled pattern";
        case olkResultRegExpOption: return "unknown option letter";
        case olkResultSpansTruncated: return "span array too small";
        case olkResultSlotsExhausted: return "output slots exhausted";
        case olkResultFieldTruncated: return "field truncated";
        default: return "unknown status";
    }
}

}  // namespace olks
