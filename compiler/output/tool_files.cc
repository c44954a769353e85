#include "compiler/output/tool_files.h"

#include "compiler/driver/compilation.h"
#include "compiler/output/hex_file.h"

std::vector<ToolFile> ToolFiles(const Compilation& c, const std::string& base) {
  const ToolOptions& tool = c.options.Tool;
  std::vector<ToolFile> files;
  if (tool.Hex != HexVariant::kNone) files.push_back({base + ".HEX", HexFileText(c, tool.Hex)});
  return files;
}
