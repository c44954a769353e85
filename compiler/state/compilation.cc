#include "compiler/state/compilation.h"

#include <algorithm>

void CommitRecordedEffects(Compilation& c) {
  const StatementEffects& e = c.Stmt.Effects;
  for (const LabelDefinition& d : e.Definitions()) {
    if (d.Of != LabelDefinition::kOperand) c.ProgramLabels.Add(d.Name, d.Address);
    else if (c.OperandLabels.Add({d.Name, d.Operand, d.Comment, d.Kept}) == TableAdd::kAdded)
      c.OperandLabelPlaces.Add({d.At.File, d.At.Line, d.Column});
  }
  for (const LabelReference& r : e.References()) {
    c.References.Add({r.Name, r.PatchPosition, r.At.Line, r.At.File, r.Column});
  }
  for (const ImagePatch& p : e.Patches()) std::copy(p.Bytes.begin(), p.Bytes.end(), c.Image.begin() + p.At);
  for (const TargetPatch& p : e.TargetPatches()) c.Model.PatchTarget(c.Image, p.Position, p.Target);
}
