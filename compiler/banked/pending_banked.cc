// Placeholder until the banked model lands.
#include "compiler/banked/banked_model.h"

const CodeModel& BankedModel() {
  static const CodeModel* none = nullptr;
  return *none;
}
