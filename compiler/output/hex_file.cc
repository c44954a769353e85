#include "compiler/output/hex_file.h"

#include <vector>

#include "compiler/output/intel_hex.h"
#include "compiler/state/compilation.h"

std::string HexFileText(const Compilation& c, HexVariant variant) {
  const std::span<const uint8_t> image(c.Image);
  std::vector<HexSegment> segments;
  if (variant == HexVariant::kCode) {
    for (const CodeRange& r : c.Model.CodeRanges(c.State.CodeAddress))
      segments.push_back({r.Load, image.subspan(r.From, r.To - r.From)});
  } else {
    segments.push_back({0, image});
  }
  return IntelHex(segments);
}
