// Terminal messages: the numbered texts of "n >text" lines, placed after the
// program's code by the end-of-source steps.
#include "compiler/statements/messages.h"

#include "compiler/state/compilation.h"
#include "compiler/statements/syntax_message.h"

namespace {

constexpr uint32_t kTerminalSpace = 32000;  // characters of all messages together

// The value of a word of digits only; nullopt for any other word or for one
// too long to be a message number of any terminal.
std::optional<uint32_t> DigitsValue(std::string_view word) {
  if (word.empty() || word.size() > 6) return std::nullopt;
  uint32_t value = 0;
  for (char ch : word) {
    if (ch < '0' || ch > '9') return std::nullopt;
    value = value * 10 + static_cast<uint32_t>(ch - '0');
  }
  return value;
}

}  // namespace

int MessageLimit(const Compilation& c) {
  const int length = c.Options.TerminalLength;
  if (length <= 0) return 0;
  return static_cast<int>((kTerminalSpace + length / 2) / length);
}

bool IsMessageNumber(const Compilation& c, std::string_view word) {
  const auto value = DigitsValue(word);
  return value && *value < static_cast<uint32_t>(MessageLimit(c));
}

void DeclareMessage(Compilation& c) {
  const auto number = DigitsValue(c.Stmt.Words.Word1);
  const std::string_view line = c.Stmt.SourceLine;
  const size_t mark = line.find('>');
  const size_t length = mark == std::string_view::npos ? 0 : line.size() - mark - 1;
  if (!number || length == 0 || length > static_cast<size_t>(c.Options.TerminalLength)) {
    c.Stmt.Effects.Fail(SyntaxMessage("0-" + std::to_string(MessageLimit(c) - 1) + " >MESSAGE (max " +
                                      std::to_string(c.Options.TerminalLength) + " characters)"));
    return;
  }
  if (*number >= static_cast<uint32_t>(kMessageTableCapacity)) {
    c.Stmt.Effects.Fail(kMessageNumberTooHigh);
    return;
  }
  if (c.Messages.empty()) c.Messages.resize(kMessageTableCapacity);
  c.Messages[*number] = line.substr(mark + 1);
  if (static_cast<int>(*number) > c.HighestMessage) c.HighestMessage = static_cast<int>(*number);
}
