#include "compiler/state/compilation.h"

#include <algorithm>

// The words view either the line as read or its upper-cased copy, whose
// offsets are the same; a text from elsewhere (a label's operand) has none.
WordRange Compilation::UpperColumnsOf(std::string_view word) const {
  const char* upper = Stmt.Upper.data();
  if (word.empty() || word.data() < upper || word.data() + word.size() > upper + Stmt.Upper.size()) return {};
  const auto first = static_cast<uint32_t>(word.data() - upper) + 1;
  return {first, first + static_cast<uint32_t>(word.size()) - 1};
}

void CommitRecordedEffects(Compilation& c) {
  using Part = StatementEffects::Part;
  const StatementEffects& e = c.Stmt.Effects;
  if (e.Holds(Part::kMarks)) {
    const HighWaterMarks& raised = e.Marks();
    HighWaterMarks& marks = c.State.Marks;
    marks.HighestSlave = std::max(marks.HighestSlave, raised.HighestSlave);
    marks.CounterCount = std::max(marks.CounterCount, raised.CounterCount);
    marks.ImpulseCount = std::max(marks.ImpulseCount, raised.ImpulseCount);
  }
  if (e.Holds(Part::kDefinitions)) {
    for (const LabelDefinition& d : e.Definitions()) {
      if (d.Of != LabelDefinition::kOperand) c.ProgramLabels.Add(d.Name, d.Address);
      else if (c.OperandLabels.Add({d.Name, d.Operand, d.Comment, d.Kept}, d.Probe) == TableAdd::kAdded)
        c.OperandLabelPlaces.Add({d.At.File, d.At.Line, d.At.Column});
    }
  }
  if (e.Holds(Part::kReferences)) {
    for (const LabelReference& r : e.References())
      c.References.Add({r.Name, r.PatchPosition, r.At.Line, r.At.File, r.At.Column});
  }
  if (e.Holds(Part::kPatches)) {
    for (const ImagePatch& p : e.Patches()) std::copy(p.Bytes.begin(), p.Bytes.end(), c.Image.begin() + p.At);
  }
  if (e.Holds(Part::kTargetPatches)) {
    for (const TargetPatch& p : e.TargetPatches()) c.Model.PatchTarget(c.Image, p.Position, p.Target);
  }
}
