// Replays the fuzz targets' seed corpus and every input that once made a
// target fail (tests/fuzz/regressions/<target>/), in the ordinary and the
// sanitizer builds. A broken invariant aborts the test program.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/fuzz/fuzz_targets.h"

namespace {

namespace fs = std::filesystem;

struct Target {
  const char* Name;
  int (*Run)(const uint8_t*, size_t);
};

const Target kTargets[] = {{"compile", FuzzCompile},
                           {"operand", FuzzOperand},
                           {"scan", FuzzScan},
                           {"config", FuzzConfig},
                           {"lsp", FuzzLsp}};

class FuzzReplay : public testing::TestWithParam<Target> {};

TEST_P(FuzzReplay, EveryCorpusAndRegressionInputPasses) {
  const fs::path fuzz = fs::path(TAVRO_SOURCE_DIR) / "tests" / "fuzz";
  int replayed = 0;
  for (const char* folder : {"corpus", "regressions"}) {
    const fs::path dir = fuzz / folder / GetParam().Name;
    if (!fs::is_directory(dir)) continue;
    for (const fs::directory_entry& entry : fs::directory_iterator(dir)) {
      if (!entry.is_regular_file()) continue;
      SCOPED_TRACE(entry.path().string());
      std::ifstream in(entry.path(), std::ios::binary);
      std::stringstream bytes;
      bytes << in.rdbuf();
      const std::string input = bytes.str();
      EXPECT_EQ(GetParam().Run(reinterpret_cast<const uint8_t*>(input.data()), input.size()), 0);
      ++replayed;
    }
  }
  EXPECT_GT(replayed, 0) << "no seed corpus for " << GetParam().Name;
}

INSTANTIATE_TEST_SUITE_P(Targets, FuzzReplay, testing::ValuesIn(kTargets),
                         [](const testing::TestParamInfo<Target>& info) {
                           return std::string(info.param.Name);
                         });

}  // namespace
