#include "commands.h"
#include "io.h"

int olks::runReplace(int, char**) { return fail("replace: not available in this build"); }
