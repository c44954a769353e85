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

// The lines of the text form under the operand `heading` up to the next one.
std::string UsesUnder(const std::string& text, const std::string& heading) {
  const size_t at = text.find("\r\n" + heading + "  at ");
  if (at == std::string::npos) return "<no " + heading + ">";
  const size_t from = text.find("\r\n", at + 2) + 2;
  size_t to = from;
  while (text.compare(to, 4, "    ") == 0) to = text.find("\r\n", to) + 2;
  return text.substr(from, to - from);
}

TEST(CrossReference, UsesCoverEveryByteOfTheirWidthAndNameWhatWasWritten) {
  const std::string source =
      "LD F.1\r\n"
      "AND T.1000\r\n"
      "OR C.0.OUT\r\n"
      "MOV4 M.30 H.0\r\n"
      "RESMEM M.40 K.3\r\n"
      "MOVBLK M.50 M.60 K.2\r\n"
      "END\r\n";
  const std::string text = CrossReferenceOf(source, "/K64 -w --xref", "PROG.XRF");
  const struct {
    const char* Operand;
    const char* Uses;
  } cases[] = {
      {"F.1", "    T PROG.PRG:1:4 LD\r\n"},
      {"T.1000", "    T PROG.PRG:2:5 AND\r\n"},
      {"C.0.OUT", "    T PROG.PRG:3:4 OR\r\n"},
      {"M.30", "    W PROG.PRG:4:6 MOV4\r\n"},
      {"M.33", "    W PROG.PRG:4:6 MOV4\r\n"},
      {"H.3", "    R PROG.PRG:4:11 MOV4\r\n"},
      {"M.40", "    W PROG.PRG:5:8 RESMEM\r\n"},
      {"M.42", "    W PROG.PRG:5:8 RESMEM assumed\r\n"},
      {"M.51", "    W PROG.PRG:6:8 MOVBLK assumed\r\n"},
      {"M.60", "    A PROG.PRG:6:13 MOVBLK\r\n"},  // the second block's direction is the firmware's
  };
  for (const auto& k : cases) EXPECT_EQ(UsesUnder(text, k.Operand), k.Uses) << k.Operand << " in\n" << text;
  for (const char* outside : {"M.34", "H.4", "M.43", "M.52", "M.61"})
    EXPECT_EQ(text.find("\r\n" + std::string(outside) + "  at "), std::string::npos) << outside;
  EXPECT_NE(text.find("F.1  at 9F10H bit 1\r\n"), std::string::npos) << text;

  const std::string json = CrossReferenceOf(source, "/K64 -w --xref=json", "PROG.XRF.JSON");
  EXPECT_NE(json.find("\"operand\":\"M.42\",\"address\":36906,\"bit\":null,\"labels\":[],\"uses\":[{\"file\":"
                      "\"PROG.PRG\",\"line\":5,\"column\":8,\"endColumn\":11,\"text\":\"M.40\",\"mnemonic\":"
                      "\"RESMEM\",\"access\":\"write\",\"width\":1,\"assumed\":true}]"),
            std::string::npos)
      << json;
}

TEST(CrossReference, AProgramWithErrorsGetsTheCrossReferenceOfWhatWasRead) {
  const std::string source = "LD M.0.0\r\nOUT M.0.1\r\nLD M.99999.0\r\nEND\r\n";
  const std::string text = CrossReferenceOf(source, "/K64 -w --xref", "PROG.XRF");
  EXPECT_TRUE(
      text.starts_with("CROSS-REFERENCE - Program: PROG\r\nPROGRAM WITH ERRORS (1): the statements with "
                       "errors are not listed\r\n\r\n"))
      << text;
  EXPECT_EQ(UsesUnder(text, "M.0.1"), "    W PROG.PRG:2:5 OUT\r\n");
  const std::string json = CrossReferenceOf(source, "/K64 -w --xref=json", "PROG.XRF.JSON");
  EXPECT_TRUE(json.starts_with("{\"version\":1,\"program\":\"PROG\",\"errors\":1,")) << json;
  // The other files stay unwritten.
  EXPECT_EQ(CrossReferenceOf(source, "/K64 -w --xref", "PROG.OBJ"), "<none>");
  EXPECT_EQ(CrossReferenceOf(source, "/K64 -w --xref", "PROG.LBL"), "<none>");
}
