#include <stdlib.h>

#include <cstdio>
#include <filesystem>

#include "simulator/scratch_folder.h"

ScratchFolder::ScratchFolder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "tavro-sim-XXXXXX").string();
  if (mkdtemp(pattern.data())) path_ = pattern;
}

ScratchFolder::~ScratchFolder() {
  if (path_.empty()) return;
  if (std::getenv("TAVRO_SIM_KEEP")) {
    std::fprintf(stderr, "simulator files kept in %s\n", path_.c_str());
    return;
  }
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}
