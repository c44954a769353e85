#include "simulator/operand_ref.h"

#include "compiler/state/compilation.h"
#include "compiler/operands/operand_area.h"
#include "compiler/operands/operand_parser.h"
#include "platform/memory_file_system.h"

namespace {

std::string Upper(std::string text) {
  for (char& ch : text) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  return text;
}

}  // namespace

std::optional<OperandRef> ResolveOperandRef(const CompiledProgram& program, const std::string& text,
                                            std::string* error) {
  OperandRef ref;
  ref.name = Upper(text);
  std::string operand = ref.name;
  const size_t colon = operand.find(':');
  if (colon != std::string::npos) {
    const std::string width = operand.substr(colon + 1);
    if (width != "1" && width != "2" && width != "4") {
      *error = "width of " + ref.name + " must be 1, 2 or 4";
      return std::nullopt;
    }
    ref.width = width[0] - '0';
    operand.resize(colon);
  }
  for (const auto& [name, declared] : program.labels) {
    if (name == operand) {
      operand = declared;
      break;
    }
  }
  MemoryFileSystem files;
  CompileOptions options = program.options;
  if (options.ProgramModel != 32 && options.ProgramModel != 256) options.ProgramModel = 64;
  Compilation c(options, ModelFor(options.ProgramModel), files);
  const OperandInfo info = ParseOperand(c, operand, "LD", operand);
  const bool is_constant = RowOf(info.Area).constant;
  if ((!info.IsBit && !info.IsByte) || is_constant || info.Indirect) {
    *error = "unknown operand or label: " + ref.name;
    return std::nullopt;
  }
  if (info.IsBit && colon != std::string::npos) {
    *error = "a bit has no width: " + ref.name;
    return std::nullopt;
  }
  ref.address = static_cast<uint16_t>(info.Address);
  if (info.IsBit) ref.bit = info.BitNo;
  if (static_cast<uint32_t>(ref.address) + ref.width > 0x10000) {
    *error = ref.name + " reaches past the end of memory";
    return std::nullopt;
  }
  return ref;
}
