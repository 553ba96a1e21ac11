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

const char* statusName(int32_t status) { return olkResultText(status); }

}  // namespace olks
