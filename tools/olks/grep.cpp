#include "commands.h"
#include "io.h"

int olks::runGrep(int, char**) { return fail("grep: not available in this build"); }
