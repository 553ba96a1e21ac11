// olks: the olkCH string and pattern tools at the command line.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <new>
#include <stdexcept>

#include "commands.h"
#include "io.h"
#include "olkch.h"

namespace {

struct Command {
    const char* name;
    int (*run)(int, char**);
    const char* summary;
};

// The dispatcher and the usage text both walk this table, so a row added here becomes callable and
// listed at once.
constexpr Command kCommands[] = {
    {"find", olks::runFind, "print the offsets of a byte string in a file"},
    {"convert", olks::runConvert, "convert between UTF-8 and UTF-16LE/BE"},
    {"hash", olks::runHash, "hash a file or an argument"},
    {"dump", olks::runDump, "show the compiled program of a pattern"},
    {"grep", olks::runGrep, "print the lines (or matches) of files that match a pattern"},
    {"replace", olks::runReplace, "replace the matches of a pattern"},
};

void printUsage(std::FILE* out) {
    const OlkVersionInfo* v = olkchGetLibVersion();
    std::fprintf(out, "usage: olks COMMAND [ARGS...]\n\n%s %s\n\ncommands:\n", v->name, v->version);
    for (const Command& c : kCommands) std::fprintf(out, "  %-8s %s\n", c.name, c.summary);
    std::fprintf(out, "\nRun 'olks COMMAND --help' for the options of a command.\n");
}

int dispatch(int argc, char** argv) {
    if (argc < 2) {
        printUsage(stderr);
        return olks::kExitError;
    }
    if (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0 || std::strcmp(argv[1], "help") == 0) {
        printUsage(stdout);
        return 0;
    }
    if (std::strcmp(argv[1], "--version") == 0) {
        const OlkVersionInfo* v = olkchGetLibVersion();
        std::printf("%s %s (%s)\n", v->name, v->version, v->buildDate);
        return 0;
    }
    // The command gets only what follows its name: "olks grep -c x" passes a count of 2 and the
    // arguments "-c" and "x".
    for (const Command& c : kCommands)
        if (std::strcmp(argv[1], c.name) == 0) return c.run(argc - 2, argv + 2);
    std::fprintf(stderr, "olks: unknown command '%s'\n", argv[1]);
    printUsage(stderr);
    return olks::kExitError;
}

// Everything a command wrote reaches its destination, or the exit status
// says it did not.
void finishOutput() {
    // Output and stdio buffer separately, so each is flushed in turn; text a command left in stdio
    // comes out after what Output held.
    olks::Output::standard().flush();
    // ferror can report an earlier failure without setting errno. Clearing it keeps a stale reason
    // out of the message, and EIO stands in when none is known.
    errno = 0;
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) olks::writeFailed(errno != 0 ? errno : EIO);
    // Closing can still report an error that the flush did not.
    if (std::fclose(stdout) != 0) olks::writeFailed(errno != 0 ? errno : EIO);
}

}  // namespace

int main(int argc, char** argv) {
    // An exception leaves dispatch before the assignment, so this error status is what main then
    // returns.
    int status = olks::kExitError;
    try {
        status = dispatch(argc, argv);
    } catch (const std::bad_alloc&) {
        olks::fail("out of memory");
    } catch (const std::length_error&) {
        olks::fail("out of memory");
    } catch (const std::exception& e) {
        olks::fail("%s", e.what());
    }
    // Runs after a failure too, so output produced before an exception is still written.
    finishOutput();
    return status;
}
