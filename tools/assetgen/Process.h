#pragma once
// Runs an external program (espeak-ng, ffmpeg) with an argument vector, never through a shell.
#include <string>
#include <vector>

namespace orv::tools {

// Returns the exit status (-1 when it could not start). Output goes to /dev/null.
int runProcess(const std::vector<std::string>& argv);
bool haveProgram(const std::string& name);

}  // namespace orv::tools
