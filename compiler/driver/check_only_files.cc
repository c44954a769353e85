#include "compiler/driver/check_only_files.h"

namespace {

class DiscardedFile : public OutputFile {
 public:
  bool Write(std::string_view) override { return true; }
  bool Close() override { return true; }
};

}  // namespace

std::unique_ptr<OutputFile> DiscardedOutputFile() { return std::make_unique<DiscardedFile>(); }

std::unique_ptr<OutputFile> CheckOnlyFileSystem::Create(const std::string&) { return DiscardedOutputFile(); }
