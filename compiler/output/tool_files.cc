#include "compiler/output/tool_files.h"

#include "compiler/output/annotated_listing.h"
#include "compiler/output/hex_file.h"
#include "compiler/state/compilation.h"
#include "compiler/xref/cross_reference.h"

std::vector<ToolFile> CrossReferenceFile(const Compilation& c, const std::string& base,
                                         const CrossReference* xref) {
  const XrefFormat format = c.Options.Tool.Xref;
  if (!xref || format == XrefFormat::kNone) return {};
  if (format == XrefFormat::kJson) return {{base + ".XRF.JSON", xref->Json(c)}};
  return {{base + ".XRF", xref->Text(c)}};
}

std::vector<ToolFile> ToolFiles(const Compilation& c, const std::string& base, const CrossReference* xref,
                                const ListingReader* listing) {
  const ToolOptions& tool = c.Options.Tool;
  std::vector<ToolFile> files;
  if (tool.Hex != HexVariant::kNone) files.push_back({base + ".HEX", HexFileText(c, tool.Hex)});
  for (ToolFile& file : CrossReferenceFile(c, base, xref)) files.push_back(std::move(file));
  if (tool.Asm)
    files.push_back({base + ".ASL", AnnotatedListingText(c, listing ? *listing : ListingReader())});
  return files;
}
