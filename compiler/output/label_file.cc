#include "compiler/output/label_file.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "compiler/state/compilation.h"

namespace {

constexpr size_t kOperand = 33, kComment = 69, kEnd = 149, kRow = 151;

// Copies at most `width` characters of `field` to `to`; the blanks after it stay.
inline void Put(char* to, std::string_view field, size_t width) {
  if (!field.empty()) std::memcpy(to, field.data(), std::min(field.size(), width));
}

class LabelFileRows : public RowSource {
 public:
  explicit LabelFileRows(const OperandLabelTable& labels) : RowSource(labels.size(), kRow), Labels(labels) {}

  // Each row of fixed columns: blanks, with each field copied into its place.
  void Fill(size_t first, size_t count, char* to) const override {
    for (size_t i = first; i < first + count; ++i, to += kRow) {
      const OperandLabelEntry label = Labels.Entry(i);
      std::memset(to, ' ', kRow);
      Put(to, label.Name, 32);
      Put(to + kOperand, label.Operand, 35);
      Put(to + kComment, label.Comment, 80);
      to[kEnd] = '\r';
      to[kEnd + 1] = '\n';
    }
  }

 private:
  const OperandLabelTable& Labels;
};

}  // namespace

std::unique_ptr<RowSource> LabelRows(const Compilation& c) {
  return std::make_unique<LabelFileRows>(c.OperandLabels);
}
