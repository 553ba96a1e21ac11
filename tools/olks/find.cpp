#include "commands.h"
#include "io.h"

int olks::runFind(int, char**) { return fail("find: not available in this build"); }
