#include "compiler/state/compilation.h"

#include <algorithm>

void CommitRecordedEffects(Compilation& c) {
  const StatementEffects& e = c.stmt.Effects;
  for (const LabelDefinition& d : e.Definitions()) {
    if (d.Of != LabelDefinition::kOperand) c.programLabels.Add(d.Name, d.Address);
    else if (c.operandLabels.Add({d.Name, d.Operand, d.Comment, d.Kept}) == TableAdd::kAdded)
      c.operandLabelPlaces.Add({d.At.File, d.At.Line, d.Column});
  }
  for (const LabelReference& r : e.References()) {
    c.references.Add({r.Name, r.PatchPosition, r.At.Line, r.At.File, r.Column});
  }
  for (const ImagePatch& p : e.Patches()) std::copy(p.Bytes.begin(), p.Bytes.end(), c.image.begin() + p.At);
  for (const TargetPatch& p : e.TargetPatches()) c.model.PatchTarget(c.image, p.Position, p.Target);
}
