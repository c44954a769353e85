#include "compiler/output/hex_file.h"

#include <vector>

#include "compiler/output/intel_hex.h"
#include "compiler/state/compilation.h"

std::string HexFileText(const Compilation& c, HexVariant variant) {
  const std::span<const uint8_t> image(c.image);
  std::vector<HexSegment> segments;
  if (variant == HexVariant::kCode) {
    for (const CodeRange& r : c.model.CodeRanges(c.state.CodeAddress))
      segments.push_back({r.load, image.subspan(r.from, r.to - r.from)});
  } else {
    segments.push_back({0, image});
  }
  return IntelHex(segments);
}
