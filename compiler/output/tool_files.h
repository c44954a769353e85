#pragma once
// The files that the tool options ask for beside the object file (--hex,
// and later the cross-reference and the annotated listing). They are
// written with the other output files, only for a program without errors.
#include <string>
#include <vector>

struct Compilation;

struct ToolFile {
  std::string path;
  std::string text;
};

// `base` is the name the program's files are opened through.
std::vector<ToolFile> ToolFiles(const Compilation& c, const std::string& base);
