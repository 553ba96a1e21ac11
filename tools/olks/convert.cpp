#include "commands.h"
#include "io.h"

int olks::runConvert(int, char**) { return fail("convert: not available in this build"); }
