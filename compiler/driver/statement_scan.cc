#include "compiler/driver/statement_scan.h"

std::string UpperCaseCopy(std::string_view line) {
  std::string upper(line);
  for (char& ch : upper)
    if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
  return upper;
}

namespace {

char Upper(char ch) { return ch >= 'a' && ch <= 'z' ? static_cast<char>(ch - 'a' + 'A') : ch; }

void AppendUpper(std::string& to, std::string_view from) {
  const size_t at = to.size();
  to.append(from);
  for (size_t i = at; i < to.size(); ++i) to[i] = Upper(to[i]);
}

// Upper-casing does not move a blank, a TAB or an apostrophe, so the words
// of a line are the upper-cased words of its raw text.
template <bool kUpperCase>
void Scan(std::string_view line, StatementWords& words) {
  auto put = [](std::string& to, std::string_view from) {
    if constexpr (kUpperCase) AppendUpper(to, from); else to.append(from);
  };
  std::string* const slots[] = {&words.Word1, &words.Word2, &words.Word3, &words.Word4, &words.Word5};
  auto is_blank = [](char ch) { return ch == ' ' || ch == '\t'; };
  size_t i = 0;
  while (i < line.size() && is_blank(line[i])) ++i;
  size_t word = 0;
  while (i < line.size()) {
    char ch = line[i];
    if (ch == '\'') {
      put(words.Comment, line.substr(i + 1));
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
    if (word < 5) put(*slots[word], line.substr(i, end - i));
    i = end;
  }
}

}  // namespace

StatementWords ScanStatement(std::string_view line) {
  StatementWords words;
  Scan<false>(line, words);
  return words;
}

void ScanStatementInto(std::string_view line, StatementWords& words) {
  for (std::string* word : {&words.Word1, &words.Word2, &words.Word3, &words.Word4, &words.Word5, &words.Comment})
    word->clear();
  Scan<true>(line, words);
}
