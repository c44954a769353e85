#include <stdlib.h>

#include <cstdio>
#include <filesystem>

#include "simulator/s51/scratch_folder.h"

ScratchFolder::ScratchFolder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "tavro-sim-XXXXXX").string();
  if (mkdtemp(pattern.data())) Path = pattern;
}

ScratchFolder::~ScratchFolder() {
  if (Path.empty()) return;
  if (std::getenv("TAVRO_SIM_KEEP")) {
    std::fprintf(stderr, "simulator files kept in %s\n", Path.c_str());
    return;
  }
  std::error_code ignored;
  std::filesystem::remove_all(Path, ignored);
}
