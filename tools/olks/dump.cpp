#include "commands.h"
#include "io.h"

int olks::runDump(int, char**) { return fail("dump: not available in this build"); }
