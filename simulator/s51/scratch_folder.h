#pragma once
// A fresh folder under the system's temporary folder, removed with
// everything in it when the object goes, unless TAVRO_SIM_KEEP is set (then
// its name is printed, to look at the files a run used).
#include <string>

class ScratchFolder {
 public:
  ScratchFolder();
  ~ScratchFolder();
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;
  // Empty when no folder could be made.
  const std::string& path() const { return Path; }

 private:
  std::string Path;
};
