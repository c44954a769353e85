#include "compiler/driver/code_model.h"

#include "compiler/banked/banked_model.h"
#include "compiler/driver/flat_model.h"

const CodeModel& ModelFor(int program_model) {
  return program_model == 256 ? BankedModel() : FlatModel(program_model);
}
