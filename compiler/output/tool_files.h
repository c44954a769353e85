#pragma once
// The files that the tool options ask for beside the object file (--hex,
// --xref, --asm). They are
// written with the other output files, only for a program without errors
// but for the cross-reference.
#include <string>
#include <vector>

class CrossReference;
struct Compilation;

struct ToolFile {
  std::string Path;
  std::string Text;
};

// `base` is the name the program's files are opened through.
std::vector<ToolFile> ToolFiles(Compilation& c, const std::string& base, const CrossReference* xref);

// The cross-reference file alone, which a program with errors gets too;
// none when `xref` is null.
std::vector<ToolFile> CrossReferenceFile(const Compilation& c, const std::string& base,
                                         const CrossReference* xref);
