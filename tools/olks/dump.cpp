// olks dump [--check] PATTERN [OPTIONS]: compile a pattern and list its
// program; with --check also hold the program to its layout rules.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "commands.h"
#include "io.h"
#include "olkch.h"
#include "pattern/inspect/dump.h"
#include "pattern/inspect/program_check.h"

namespace {

// Compiles a regular expression into a buffer sized by the library, then prints the program and
// its search plan as text. runDump does it in a fixed order: ask for the size, allocate, compile,
// print, and check the layout last if asked. Listings go to stdout and errors to stderr.
void printHelp() {
    std::printf(
        "usage: olks dump [--check] PATTERN [OPTIONS]\n\n"
        "Compiles PATTERN with the option letters OPTIONS (g, i, m, s, x) and\n"
        "prints the header of the compiled program, one line per node, and\n"
        "the search plan: how the search is anchored, the literals it looks\n"
        "for and the start-position filter.\n"
        "On a compile error prints the status, its offset and a caret under\n"
        "the offending byte, and exits with 2.\n\n"
        "  --check  also check the program against the layout rules of the node\n"
        "           format (field use per kind, group and class extents, repeat\n"
        "           placement, string storage); a program that breaks one is\n"
        "           reported as \"layout: node N: ...\" with exit status 2\n\n"
        "examples:\n"
        "  olks dump '([a-z]+);' i\n"
        "  olks dump --check '(a|bc)+?\\1'\n"
        "  olks dump '(?<=ab|cd)x'\n"
        "  olks dump 'a b # comment' x\n");
}

void printErrorPosition(const char* pattern, int32_t offset) {
    // The width %*s pads an empty string to offset spaces, so offset 3 puts the caret under the
    // fourth byte; both lines share the two-space indent.
    std::fprintf(stderr, "  %s\n  %*s^\n", pattern, static_cast<int>(offset), "");
}

}  // namespace

int olks::runDump(int argc, char** argv) {
    if (argc >= 1 && (std::strcmp(argv[0], "--help") == 0 || std::strcmp(argv[0], "-h") == 0)) {
        printHelp();
        return 0;
    }
    // --check and --help count only as the first argument; anywhere else they are taken as PATTERN
    // or OPTIONS.
    const bool check = argc >= 1 && std::strcmp(argv[0], "--check") == 0;
    if (check) {
        --argc;
        ++argv;
    }
    if (argc < 1 || argc > 2) return fail("dump: expected PATTERN [OPTIONS]; see 'olks dump --help'");
    const char* pattern = argv[0];
    // A null pointer stands for no options given.
    const char* options = argc == 2 ? argv[1] : nullptr;

    int32_t size = 0;
    int32_t status = olksRegExpGetSize(pattern, &size);
    if (status != olkResultOk) return fail("dump: %s", statusName(status));
    // Rounds the byte size up to whole 8-byte words, so 20 bytes take 3 words; the uint64_t
    // elements also give the state 8-byte alignment.
    std::vector<uint64_t> storage((static_cast<size_t>(size) + 7) / 8);
    // state points into storage, which must be neither resized nor destroyed while state is in
    // use.
    auto* state = reinterpret_cast<OlkPatternState*>(storage.data());
    int32_t errorOffset = 0;
    status = olksRegExpInit(pattern, options, state, &errorOffset);
    if (status != olkResultOk) {
        std::fprintf(stderr, "olks: dump: %s (%d) at offset %d\n", statusName(status), status, errorOffset);
        printErrorPosition(pattern, errorOffset);
        return kExitError;
    }
    // Printed before the check, so a program that breaks a layout rule can still be read next to
    // the message.
    std::fputs(olk::dumpProgram(*state).c_str(), stdout);
    std::fputs(olk::dumpPlan(*state).c_str(), stdout);
    if (!check) return kExitFound;
    // Takes the size the library reported, not the rounded-up storage size. An empty result means
    // no rule was broken.
    const std::string problem = olk::checkProgramLayout(*state, static_cast<size_t>(size));
    if (!problem.empty()) return fail("dump: layout: %s", problem.c_str());
    std::fputs("layout sound\n", stdout);
    return kExitFound;
}
