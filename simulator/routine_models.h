#pragma once
// User models of firmware routines: sdas8051 sources, assembled and linked
// into Intel HEX for each run. A source sees every routine's address as a
// symbol of the routine's name (ADD1, MOV2, ...) and places its code with
// ".org ADD1"; the routine addresses its code covers get no recording stub.
#include <cstdint>
#include <string>
#include <vector>

struct RoutineModels {
  std::vector<std::string> HexFiles;  // lower-case names, as s51 needs
  std::vector<uint16_t> Covered;      // routine addresses the models start at
  std::vector<std::string> Names;     // their routine names
  std::string Error;
};

struct ModelSource {
  std::string Name;  // for messages
  std::string Text;
};

// Assembles `sources` in `folder`; `entry_table` picks the routine addresses.
RoutineModels AssembleRoutineModels(const std::vector<ModelSource>& sources, bool entry_table,
                                    const std::string& folder, const std::string& sdas8051,
                                    const std::string& sdld);

// The symbol definitions put before a model source.
std::string RoutineSymbols(bool entry_table);
