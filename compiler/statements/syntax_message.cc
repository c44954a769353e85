#include "compiler/statements/syntax_message.h"

std::string SyntaxMessage(std::string_view form, std::string_view gap) {
  std::string text = "Use syntax:   ";
  text.append(form).append(gap).append("'comment");
  return text;
}
