#include "commands.h"
#include "io.h"

int olks::runHash(int, char**) { return fail("hash: not available in this build"); }
