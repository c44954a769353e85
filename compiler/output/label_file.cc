#include "compiler/output/label_file.h"

#include <algorithm>
#include <string_view>

#include "compiler/state/compilation.h"

namespace {

// One label file row of fixed columns: blanks, with each field copied into its place.
void AppendLabelRow(std::string& text, const OperandLabelEntry& label) {
  constexpr size_t kOperand = 33, kComment = 69, kEnd = 149, kRow = 151;
  const size_t at = text.size();
  text.append(kRow, ' ');
  char* row = text.data() + at;
  auto put = [](char* to, std::string_view field, size_t width) {
    field = field.substr(0, width);
    std::copy(field.begin(), field.end(), to);
  };
  put(row, label.Name, 32);
  put(row + kOperand, label.Operand, 35);
  put(row + kComment, label.Comment, 80);
  row[kEnd] = '\r';
  row[kEnd + 1] = '\n';
}

}  // namespace

RowsText LabelRows(const Compilation& c) {
  const OperandLabelTable& labels = c.OperandLabels;
  return {"", labels.size(),
          [&labels](std::string& text, size_t i) { AppendLabelRow(text, labels.Entry(i)); }};
}
