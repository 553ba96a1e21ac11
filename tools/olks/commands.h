// The olks commands.  Each takes the arguments after its name and returns
// the process exit status: 0 success (found), 1 nothing found, 2 error.
#pragma once

namespace olks {

inline constexpr int kExitFound = 0;
inline constexpr int kExitNotFound = 1;
inline constexpr int kExitError = 2;

int runFind(int argc, char** argv);
int runConvert(int argc, char** argv);
int runHash(int argc, char** argv);
int runDump(int argc, char** argv);
int runGrep(int argc, char** argv);
int runReplace(int argc, char** argv);

}  // namespace olks
