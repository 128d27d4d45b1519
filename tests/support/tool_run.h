#pragma once
// Runs a command-line tool for a test and collects what it prints: the
// program is looked up on PATH and started with an argument vector (no
// shell), its standard output and error come back apart, and a tool that
// has not ended within the limit is killed, so no test waits for ever.

#include <chrono>
#include <string>
#include <vector>

namespace zt::testing {

struct ToolRun {
  bool started = false;   // false: the program could not be started
  bool finished = false;  // false: killed when the limit ran out
  int exitCode = -1;      // the exit status when it ended by itself
  std::string output;     // standard output
  std::string error;      // standard error
  bool ok() const { return started && finished && exitCode == 0; }
  // "<command>: <why>" for a failure message.
  std::string describe(const std::vector<std::string>& command) const;
};

ToolRun runTool(const std::vector<std::string>& command, std::chrono::milliseconds limit);

}  // namespace zt::testing
