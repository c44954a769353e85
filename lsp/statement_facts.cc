#include "lsp/statement_facts.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <vector>

#include "compiler/codegen/instruction_table.h"
#include "compiler/cpu8051/opcode_table.h"

namespace {

constexpr std::size_t kMaxLabelLength = 32;

std::string Hex4(uint32_t value) {
  char text[16];
  std::snprintf(text, sizeof text, "%04XH", static_cast<unsigned>(value));
  return text;
}

// Where a relative jump at `at` lands, when its opcode has one.
std::optional<std::size_t> RelativeTarget(std::span<const uint8_t> code, std::size_t at) {
  const cpu8051::OpcodeRow& row = cpu8051::kOpcodes[code[at]];
  const std::size_t mark = row.Pattern.find("{r");
  if (mark == std::string_view::npos || mark + 2 >= row.Pattern.size()) return std::nullopt;
  const std::size_t byte = static_cast<std::size_t>(row.Pattern[mark + 2] - '0');
  if (at + byte >= code.size()) return std::nullopt;
  const auto offset = static_cast<int8_t>(code[at + byte]);
  const long target = static_cast<long>(at + row.Length) + offset;
  if (target < 0) return std::nullopt;
  return static_cast<std::size_t>(target);
}

}  // namespace

uint32_t FewestCycles(std::span<const uint8_t> code) {
  // From the end backwards: the cost from each byte to the end, over the
  // instructions that begin there; forward jumps only, so one pass.
  std::vector<std::size_t> starts;
  for (std::size_t at = 0; at < code.size();) {
    starts.push_back(at);
    const uint8_t length = cpu8051::kOpcodes[code[at]].Length;
    at += length ? length : 1;
  }
  std::vector<uint32_t> cost(code.size() + 1, UINT32_MAX);
  cost[code.size()] = 0;
  for (auto it = starts.rbegin(); it != starts.rend(); ++it) {
    const std::size_t at = *it;
    const cpu8051::OpcodeRow& row = cpu8051::kOpcodes[code[at]];
    const std::size_t next = std::min(code.size(), at + (row.Length ? row.Length : 1));
    uint32_t rest = cost[next];
    if (std::optional<std::size_t> target = RelativeTarget(code, at);
        target && *target > at && *target <= code.size())
      rest = std::min(rest, cost[*target]);
    if (rest != UINT32_MAX) cost[at] = row.Cycles + rest;
  }
  return cost[0] == UINT32_MAX ? 0 : cost[0];
}

uint32_t StraightCycles(std::span<const uint8_t> code) {
  uint32_t cycles = 0;
  for (std::size_t at = 0; at < code.size();) {
    const cpu8051::OpcodeRow& row = cpu8051::kOpcodes[code[at]];
    cycles += row.Cycles;
    at += row.Length ? row.Length : 1;
  }
  return cycles;
}

std::string HexBytes(std::span<const uint8_t> code) {
  std::string out;
  for (uint8_t b : code) {
    char text[4];
    std::snprintf(text, sizeof text, "%02X", b);
    out += (out.empty() ? "" : " ") + std::string(text);
  }
  return out;
}

std::string RoutineText(const InstructionRow& row, bool entry_point_table) {
  const FirmwareRoutine* r = row.Routine;
  if (!r) return {};
  if (entry_point_table && r->Entry >= 0)
    return std::string(r->Instruction) + " at " + Hex4(r->EntryAddress) + " (entry " +
           std::to_string(r->Entry) + ")";
  return std::string(r->Instruction) + " at " + Hex4(r->DirectAddress);
}

std::string RefusedLabelName(std::string_view name) {
  if (name.empty()) return "a label needs a name";
  if (const InstructionRow* row = FindInstruction(name)) {
    if (row->ShortForm == name)
      return std::string(name) + " is the short form of " + std::string(row->Mnemonic);
    return std::string(name) + " is a mnemonic";
  }
  if (name.size() > kMaxLabelLength)
    return "Label too long (Max " + std::to_string(kMaxLabelLength) + " characters)";
  const char first = name[0];
  if (!((first >= 'A' && first <= 'Z') || first == '_'))
    return "a label begins with a letter or '_': " + std::string(name);
  for (char c : name)
    if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_'))
      return "a label holds only letters, digits and '_': " + std::string(name);
  return {};
}
