#include "platform/command_words.h"

#include <gtest/gtest.h>

namespace {

TEST(SplitCommandWords, BlanksSeparateAndQuotesGroup) {
  using Words = std::vector<std::string>;
  const struct {
    const char* Line;
    Words Words_;
  } cases[] = {
      {"", {}},
      {" \t ", {}},
      {"RUN /P2 /B9600 ", {"RUN", "/P2", "/B9600"}},
      {"\"C:\\WORK A\\ED.EXE\" \"C:\\WORK A\\P 1.PRG\"", {"C:\\WORK A\\ED.EXE", "C:\\WORK A\\P 1.PRG"}},
      {"C:\\\"WORK A\"\\P", {"C:\\WORK A\\P"}},
      {"A \"\" B", {"A", "B"}},
      {"\"open end", {"open end"}},
  };
  for (const auto& c : cases) EXPECT_EQ(SplitCommandWords(c.Line), c.Words_) << c.Line;
}

}  // namespace
