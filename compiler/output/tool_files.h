#pragma once
// The files that the tool options ask for beside the object file (--hex,
// --xref, --asm). They are
// written with the other output files, only for a program without errors
// but for the cross-reference.
#include <string>
#include <vector>

class CrossReference;
class ListingReader;
struct Compilation;

struct ToolFile {
  std::string Path;
  std::string Text;
};

// `base` is the name the program's files are opened through. `listing`:
// what the annotated listing read of the statements, when it is asked for.
std::vector<ToolFile> ToolFiles(const Compilation& c, const std::string& base, const CrossReference* xref,
                                const ListingReader* listing);

// The cross-reference file alone, which a program with errors gets too;
// none when `xref` is null.
std::vector<ToolFile> CrossReferenceFile(const Compilation& c, const std::string& base,
                                         const CrossReference* xref);
