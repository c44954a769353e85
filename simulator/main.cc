// simulate: runs a program scan by scan in the 8051 simulator; see
// run_options.h for the command line and runner.h for the run.
#include <iostream>
#include <string>
#include <vector>

#include "platform/file_system.h"
#include "simulator/run_options.h"
#include "simulator/runner.h"

int main(int argc, char** argv) {
  const ParsedRunOptions parsed = ParseRunOptions(std::vector<std::string>(argv + 1, argv + argc));
  if (parsed.Help) {
    std::cout << RunUsageText();
    return kRunPassed;
  }
  if (!parsed.Error.empty()) {
    std::cerr << "simulate: " << parsed.Error << "\n" << RunUsageText();
    return kRunNotMade;
  }
  return RunSimulation(parsed.Options, RealFileSystem(), std::cin, std::cout, std::cerr);
}
