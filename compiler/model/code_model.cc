#include "compiler/model/code_model.h"

#include "compiler/model/banked_model.h"
#include "compiler/model/flat_model.h"

const CodeModel& ModelFor(int program_model) {
  return program_model == 256 ? BankedModel() : FlatModel(program_model);
}
