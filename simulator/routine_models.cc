#include "simulator/routine_models.h"

#include <cstdio>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>

#include "compiler/code/firmware_routines.h"
#include "compiler/model/code_model.h"
#include "simulator/s51/child_process.h"

namespace {

std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

uint16_t AddressOf(const FirmwareRoutine& r, bool entry_table) {
  CompileOptions options;
  options.EntryPointTable = entry_table;
  return ModelFor(64).RoutineAddress(r, options);
}

// Addresses that the data records of an Intel HEX text fill.
std::set<uint32_t> Filled(const std::string& hex) {
  std::set<uint32_t> filled;
  std::istringstream in(hex);
  for (std::string line; std::getline(in, line);) {
    if (line.size() < 11 || line[0] != ':' || line.compare(7, 2, "00") != 0) continue;
    const unsigned n = static_cast<unsigned>(std::stoul(line.substr(1, 2), nullptr, 16));
    const unsigned at = static_cast<unsigned>(std::stoul(line.substr(3, 4), nullptr, 16));
    for (unsigned i = 0; i < n; ++i) filled.insert(at + i);
  }
  return filled;
}

// Addresses where the listing of sdas8051 shows an .org: there a stretch of
// code starts, even right behind another one ("  001003     6   .org MOV4").
std::set<uint32_t> OrgStarts(const std::string& listing) {
  std::set<uint32_t> starts;
  std::istringstream in(listing);
  for (std::string line; std::getline(in, line);) {
    std::istringstream words(line);
    std::string address, word;
    if (!(words >> address) || address.find_first_not_of("0123456789ABCDEFabcdef") != std::string::npos)
      continue;
    while (words >> word) {
      if (word == ".org" || word == ".ORG") {
        starts.insert(static_cast<uint32_t>(std::stoul(address, nullptr, 16)));
        break;
      }
    }
  }
  return starts;
}

}  // namespace

std::string RoutineSymbols(bool entry_table) {
  std::string text;
  char line[64];
  for (const FirmwareRoutine& r : kFirmwareRoutines) {
    std::snprintf(line, sizeof line, "%.*s = 0x%04X\n", static_cast<int>(r.Instruction.size()),
                  r.Instruction.data(), AddressOf(r, entry_table));
    text += line;
  }
  return text;
}

namespace {

// Assembles `source` into BASE.ihx; the assembler's messages when it fails.
std::optional<std::string> Assemble(const ModelSource& source, bool entry_table, const std::string& base,
                                    const std::string& sdas8051, const std::string& sdld) {
  std::ofstream(base + ".asm") << "        .area CODE (ABS)\n"
                               << RoutineSymbols(entry_table) << source.Text << "\n";
  const ChildResult as = RunChild({sdas8051, "-plosgff", base + ".rel", base + ".asm"}, base + ".log", 30);
  const ChildResult ld = as.ExitCode == 0
                             ? RunChild({sdld, "-i", base + ".ihx", base + ".rel"}, base + ".ld.log", 30)
                             : ChildResult{};
  if (as.ExitCode == 0 && ld.ExitCode == 0) return std::nullopt;
  return "the routine model " + source.Name + " did not assemble:\n" + ReadText(base + ".log") +
         ReadText(base + ".ld.log");
}

// A model starts where a stretch of its code starts; code that runs over
// another routine's address would be entered there in the middle. One
// that ends right before the next routine's own .org does not.
void CoverRoutines(const std::set<uint32_t>& filled, const std::set<uint32_t>& starts, bool entry_table,
                   RoutineModels& models) {
  for (const FirmwareRoutine& r : kFirmwareRoutines) {
    const uint16_t address = AddressOf(r, entry_table);
    if (!filled.count(address)) continue;
    if (filled.count(address - 1u) && !starts.count(address)) {
      models.Error =
          "a routine model runs over the address of " + std::string(r.Instruction) +
          (entry_table ? " (with /E the entries are 3 bytes apart: jump from the entry to the body)" : "");
      return;
    }
    models.Covered.push_back(address);
    models.Names.emplace_back(r.Instruction);
  }
}

}  // namespace

RoutineModels AssembleRoutineModels(const std::vector<ModelSource>& sources, bool entry_table,
                                    const std::string& folder, const std::string& sdas8051,
                                    const std::string& sdld) {
  RoutineModels models;
  if (sources.empty()) return models;
  if (!ProgramFound(sdas8051) || !ProgramFound(sdld)) {
    models.Error = "routine models need sdas8051 and sdld (install the package sdcc)";
    return models;
  }
  std::set<uint32_t> filled, starts;
  for (size_t i = 0; i < sources.size(); ++i) {
    const std::string base = folder + "/model" + std::to_string(i);
    if (std::optional<std::string> failed = Assemble(sources[i], entry_table, base, sdas8051, sdld)) {
      models.Error = *failed;
      return models;
    }
    const std::set<uint32_t> these = Filled(ReadText(base + ".ihx"));
    filled.insert(these.begin(), these.end());
    const std::set<uint32_t> orgs = OrgStarts(ReadText(base + ".lst"));
    starts.insert(orgs.begin(), orgs.end());
    models.HexFiles.push_back(base + ".ihx");
  }
  CoverRoutines(filled, starts, entry_table, models);
  return models;
}
