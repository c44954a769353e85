#include "compiler/output/tool_files.h"

#include "compiler/output/annotated_listing.h"
#include "compiler/output/hex_file.h"
#include "compiler/state/compilation.h"
#include "compiler/xref/cross_reference.h"

std::vector<ToolFile> ToolFiles(Compilation& c, const std::string& base, const CrossReference* xref) {
  const ToolOptions& tool = c.Options.Tool;
  std::vector<ToolFile> files;
  if (tool.Hex != HexVariant::kNone) files.push_back({base + ".HEX", HexFileText(c, tool.Hex)});
  if (xref && tool.Xref == XrefFormat::kJson) files.push_back({base + ".XRF.JSON", xref->Json(c)});
  if (xref && tool.Xref == XrefFormat::kText) files.push_back({base + ".XRF", xref->Text(c)});
  if (tool.Asm) files.push_back({base + ".ASL", AnnotatedListingText(c)});
  return files;
}
