#include "simulator/program/operand_ref.h"

#include "compiler/model/code_model.h"
#include "compiler/operands/operand_area.h"
#include "compiler/operands/operand_parser.h"

namespace {

std::string Upper(std::string text) {
  for (char& ch : text) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  return text;
}

constexpr size_t kShownLength = 40;

}  // namespace

std::string ShownText(const std::string& text) {
  if (text.size() <= kShownLength) return text;
  return text.substr(0, kShownLength) + "... (" + std::to_string(text.size()) + " characters)";
}

namespace {

// Splits NAME:WIDTH; false with `error` set for a width other than 1, 2 or 4.
bool TakeWidth(OperandRef& ref, std::string& operand, bool& has_width, std::string* error) {
  const size_t colon = operand.find(':');
  has_width = colon != std::string::npos;
  if (!has_width) return true;
  const std::string width = operand.substr(colon + 1);
  if (width != "1" && width != "2" && width != "4") {
    *error = "width of " + ref.Name + " must be 1, 2 or 4";
    return false;
  }
  ref.Width = width[0] - '0';
  operand.resize(colon);
  return true;
}

// The operand a label was declared for, or the text itself.
std::string Declared(const CompiledProgram& program, const std::string& operand) {
  for (const auto& [name, declared] : program.Labels) {
    if (name == operand) return declared;
  }
  return operand;
}

}  // namespace

std::optional<OperandRef> ResolveOperandRef(const CompiledProgram& program, const std::string& text,
                                            std::string* error) {
  OperandRef ref;
  if (text.size() > kShownLength) {
    *error = "unknown operand or label: " + ShownText(text);
    return std::nullopt;
  }
  ref.Name = Upper(text);
  std::string operand = ref.Name;
  bool has_width = false;
  if (!TakeWidth(ref, operand, has_width, error)) return std::nullopt;
  operand = Declared(program, operand);
  const int model = program.Options.ProgramModel;
  const OperandScope scope{program.Options.XMemory,
                           ModelFor(model == 32 || model == 256 ? model : 64).HasFastPulseBits()};
  const OperandInfo info = ParseOperand(scope, operand, "LD", operand);
  if ((!info.IsBit && !info.IsByte) || RowOf(info.Area).Constant || info.Indirect) {
    *error = "unknown operand or label: " + ref.Name;
    return std::nullopt;
  }
  if (info.IsBit && has_width) {
    *error = "a bit has no width: " + ref.Name;
    return std::nullopt;
  }
  ref.Address = static_cast<uint16_t>(info.Address);
  if (info.IsBit) ref.Bit = info.BitNo;
  if (static_cast<uint32_t>(ref.Address) + ref.Width > 0x10000) {
    *error = ref.Name + " reaches past the end of memory";
    return std::nullopt;
  }
  return ref;
}
