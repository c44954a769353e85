#include "compiler/xref/cross_reference.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "compiler/driver/command_line.h"
#include "compiler/testing/memory_compile_testing.h"

namespace {

std::string CrossReferenceOf(const std::string& source, const std::string& flags, const std::string& file,
                             const std::vector<std::string>& user_instructions = {}) {
  MemoryFileSystem files;
  files.Put("PROG.PRG", source);
  for (const std::string& name : user_instructions) files.Put(name + ".IOF", "\x22");
  files.Put("PART.PRG", "LD M.4.0\r\nGOTO DONE\r\n");
  memory_compile_testing::CompileInMemory(files, ParseCommandLine(flags + " PROG", false).Options);
  return files.Contents(file).value_or("<none>");
}

TEST(CrossReference, ReadsWritesTestsAndJumpsWithTheirPlaces) {
  const std::string source =
      "SPEED = M.4   ' set point\r\n"
      "\"A text\r\n"
      "LD M.0.0\r\n"
      "OUT M.0.1\r\n"
      "MOV1 SPEED M.5\r\n"
      "INCLUDE PART\r\n"
      "DONE:\r\n"
      "3 >Hello\r\n"
      "END\r\n";
  const std::string text = CrossReferenceOf(source, "/K64 /T20 -w --xref", "PROG.XRF");
  const char* const expected[] = {
      "M.0.0  at 9000H bit 0\r\n    T PROG.PRG:3:4 LD\r\n",
      "M.0.1  at 9000H bit 1\r\n    W PROG.PRG:4:5 OUT\r\n",
      "M.4  at 9004H byte  labels: SPEED\r\n    W PROG.PRG:5:6 MOV1\r\n",
      "M.4.0  at 9004H bit 0\r\n    T PART.PRG:1:4 LD\r\n",
      "M.5  at 9005H byte\r\n    R PROG.PRG:5:12 MOV1\r\n",
      "SPEED = M.4  declared PROG.PRG:1:1\r\n",
      "DONE  at 2022H  defined PROG.PRG:7:1\r\n    GOTO PART.PRG:2:6\r\n",
      "MESSAGES\r\n3  PROG.PRG:8:1  >Hello\r\n",
      "TEXTS\r\n0  PROG.PRG:2:1  \"A text\r\n",
  };
  for (const char* part : expected) EXPECT_NE(text.find(part), std::string::npos) << part << "\nin\n" << text;
  const std::string json = CrossReferenceOf(source, "/K64 /T20 -w --xref=json", "PROG.XRF.JSON");
  EXPECT_TRUE(json.starts_with("{\"version\":1,\"program\":\"PROG\",\"errors\":0,")) << json;
  EXPECT_NE(json.find("{\"operand\":\"M.4\",\"address\":36868,\"bit\":null,\"labels\":[\"SPEED\"],\"uses\":[{"
                      "\"file\":\"PROG.PRG\",\"line\":5,\"column\":6,\"endColumn\":10,\"text\":\"SPEED\","
                      "\"mnemonic\":\"MOV1\",\"access\":\"write\",\"width\":1,\"assumed\":false}]}"),
            std::string::npos)
      << json;
  EXPECT_NE(
      json.find("\"operandLabels\":[{\"name\":\"SPEED\",\"operand\":\"M.4\",\"file\":\"PROG.PRG\",\"line\":1,"
                "\"column\":1}]"),
      std::string::npos)
      << json;
  EXPECT_NE(json.find("\"messages\":[{\"number\":3,\"text\":\"Hello\","), std::string::npos) << json;
  EXPECT_EQ(CrossReferenceOf(source, "/K64 /T20 -w --xref=json", "PROG.XRF"), "<none>");
}

TEST(CrossReference, EveryUseOfAUserInstructionKeepsItsName) {
  // Many names, each used in turn: the kept names must not move while the
  // uses that name them are still to be written.
  std::vector<std::string> names;
  std::string source;
  for (int i = 0; i < 40; ++i) {
    names.push_back(std::string("USER") + static_cast<char>('A' + i / 26) + static_cast<char>('A' + i % 26));
    source += names.back() + " M." + std::to_string(i) + "\r\n";
  }
  source += "END\r\n";
  const std::string text = CrossReferenceOf(source, "/K64 -w --xref", "PROG.XRF", names);
  for (int i = 0; i < 40; ++i) {
    const std::string use = " PROG.PRG:" + std::to_string(i + 1) + ":" + std::to_string(names[i].size() + 2) +
                            " " + names[i] + "\r\n";
    EXPECT_NE(text.find(use), std::string::npos) << use << "in\n" << text;
  }
}

}  // namespace
