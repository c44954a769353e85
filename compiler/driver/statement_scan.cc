#include "compiler/driver/statement_scan.h"

std::string UpperCaseCopy(std::string_view line) {
  std::string upper(line);
  for (char& ch : upper)
    if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
  return upper;
}

StatementWords ScanStatement(std::string_view line) {
  StatementWords words;
  std::string* const slots[] = {&words.Word1, &words.Word2, &words.Word3, &words.Word4, &words.Word5};
  auto is_blank = [](char ch) { return ch == ' ' || ch == '\t'; };
  size_t i = 0;
  while (i < line.size() && is_blank(line[i])) ++i;
  size_t word = 0;
  while (i < line.size()) {
    char ch = line[i];
    if (ch == '\'') {
      words.Comment = std::string(line.substr(i + 1));
      break;
    }
    if (is_blank(ch)) {
      while (i < line.size() && is_blank(line[i])) ++i;
      ++word;
      continue;
    }
    // Copy the run up to the next separator at once: lines may be long.
    size_t end = i;
    while (end < line.size() && !is_blank(line[end]) && line[end] != '\'') ++end;
    if (word < 5) slots[word]->append(line.substr(i, end - i));
    i = end;
  }
  return words;
}
