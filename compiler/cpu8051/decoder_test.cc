#include "compiler/cpu8051/decoder.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <vector>

#include "compiler/cpu8051/opcode_table.h"
#include "compiler/output/intel_hex.h"

namespace cpu8051 {
namespace {

struct DecodeCase {
  std::vector<uint8_t> Code;
  uint16_t Address;
  const char* Text;
  int Length;
  int Cycles;
};

TEST(Decode, OperandKindsAddressesAndDataBytes) {
  const DecodeCase cases[] = {
      {{0x90, 0x90, 0x00}, 0x2000, "MOV DPTR,#9000H", 3, 2},
      {{0x02, 0xA0, 0x00}, 0x2000, "LJMP 0A000H", 3, 2},  // a 0 before a letter digit
      {{0x85, 0xF0, 0x82}, 0x2000, "MOV DPL,B", 3, 2},    // the source byte comes first
      {{0x75, 0x1C, 0xAB}, 0x2000, "MOV 1CH,#0ABH", 3, 2},
      {{0xA2, 0xE3}, 0x2000, "MOV C,ACC.3", 2, 1},    // a bit of a named register
      {{0xD2, 0x70}, 0x2000, "SETB 2EH.0", 2, 1},     // a bit of internal RAM 0x20..0x2F
      {{0xB0, 0xFF}, 0x2000, "ANL C,/0F8H.7", 2, 2},  // a bit of an unnamed register
      {{0x50, 0xFE}, 0x2000, "JNC 2000H", 2, 2},      // backwards, from the next address
      {{0x80, 0x05}, 0xFFFE, "SJMP 0005H", 2, 2},     // the program counter wraps
      {{0xE1, 0x34}, 0x27FE, "AJMP 2F34H", 2, 2},     // the page of the next address
      {{0xB7, 0x41, 0x80}, 0x2000, "CJNE @R1,#41H,1F83H", 3, 2},
      {{0xD5, 0x30, 0x01}, 0x2000, "DJNZ 30H,2004H", 3, 2},
      {{0xDB, 0x10}, 0x2000, "DJNZ R3,2012H", 2, 2},
      {{0x84}, 0x2000, "DIV AB", 1, 4},
      {{0xA5, 0x00}, 0x2000, "DB 0A5H", 1, 0},  // the reserved opcode
      {{0x90, 0x12}, 0x2000, "DB 90H", 1, 0},   // cut off by the end of the code
      {{}, 0x2000, "", 0, 0},
  };
  for (const DecodeCase& c : cases) {
    const DecodedInstruction d = Decode(c.Code, c.Address);
    EXPECT_EQ(d.Text, c.Text);
    EXPECT_EQ(d.Length, c.Length) << c.Text;
    EXPECT_EQ(d.Cycles, c.Cycles) << c.Text;
  }
}

TEST(Disassembly, OneLinePerInstructionWithItsBytes) {
  const std::vector<uint8_t> code = {0x90, 0x90, 0x00, 0xE0, 0xA2, 0xE0, 0xA5};
  EXPECT_EQ(Disassembly(code, 0x2000),
            "2000  90 90 00  MOV DPTR,#9000H\n"
            "2003  E0        MOVX A,@DPTR\n"
            "2004  A2 E0     MOV C,ACC.0\n"
            "2006  A5        DB 0A5H\n");
}

// Every opcode, each with the operand bytes `first` and `second` as far as
// its length takes them, from 0x2000 on. All but NOP: the other
// disassembler takes a zero byte for memory the file leaves empty.
std::vector<uint8_t> EveryOpcode(uint8_t first, uint8_t second) {
  std::vector<uint8_t> code;
  for (int k = 1; k < 256; ++k) {
    const uint8_t op = static_cast<uint8_t>(k);
    code.push_back(op);
    if (kOpcodes[op].Length > 1) code.push_back(first);
    if (kOpcodes[op].Length > 2) code.push_back(second);
  }
  return code;
}

// d52's text of each address it disassembled, in this decoder's spelling:
// lower case, one blank after the mnemonic, its labels Xhhhh as numbers.
std::map<unsigned, std::string> OtherDisassembly(const std::string& listing) {
  const std::regex line(R"(^(?:\w+:)?\t(\S+)(?:\t([^\t;]+))?\t+; ([0-9a-f]{4}) )");
  const std::regex label(R"(X([0-9a-f]{4}))");
  std::map<unsigned, std::string> by_address;
  std::istringstream in(listing);
  for (std::string text; std::getline(in, text);) {
    std::smatch m;
    if (!std::regex_search(text, m, line)) continue;
    std::string operands = m[2].str();
    std::string numbered;
    for (std::sregex_iterator it(operands.begin(), operands.end(), label), end; it != end; ++it) {
      numbered += it->prefix().str() +
                  (std::isalpha(static_cast<unsigned char>((*it)[1].str()[0])) ? "0" : "") + (*it)[1].str() +
                  "h";
      if (std::next(it) == end) numbered += it->suffix().str();
    }
    if (numbered.empty()) numbered = operands;
    by_address[std::stoul(m[3].str(), nullptr, 16)] = m[1].str() + (numbered.empty() ? "" : " " + numbered);
  }
  return by_address;
}

std::string Lower(std::string text) {
  for (char& ch : text) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  return text;
}

// Independent of this table: d52 disassembles every opcode alike. The bytes
// 0x30/0x45 are plain addresses, 0xE0/0xF3 are ACC and a bit of B; named
// single bits (CY, EA, ...) are avoided, as d52 writes their own names.
TEST(Decode, AgreesWithAnotherDisassemblerOnEveryOpcode) {
  if (std::system("command -v d52 >/dev/null") != 0) GTEST_SKIP() << "d52 missing";
  std::string pattern = (std::filesystem::temp_directory_path() / "tavro-d52-XXXXXX").string();
  ASSERT_TRUE(mkdtemp(pattern.data()));
  const std::filesystem::path dir = pattern;
  const std::pair<uint8_t, uint8_t> operand_sets[] = {{0x30, 0x45}, {0xE0, 0xF3}};
  for (auto [first, second] : operand_sets) {
    const std::vector<uint8_t> code = EveryOpcode(first, second);
    const HexSegment segments[] = {{0x2000, code}};
    std::ofstream(dir / "every.hex") << IntelHex(segments, "\n");
    const std::string command = "cd '" + dir.string() + "' && d52 -d every.hex >/dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0);
    std::ifstream in(dir / "every.d52");
    std::ostringstream listing;
    listing << in.rdbuf();
    const std::map<unsigned, std::string> other = OtherDisassembly(listing.str());
    for (size_t at = 0; at < code.size();) {
      const uint16_t address = static_cast<uint16_t>(0x2000 + at);
      const DecodedInstruction d = Decode(std::span(code).subspan(at), address);
      const auto found = other.find(address);
      ASSERT_NE(found, other.end()) << "d52 shows no instruction at " << std::hex << address << ": "
                                    << d.Text;
      EXPECT_EQ(Lower(d.Text), found->second) << "opcode " << std::hex << unsigned{code[at]};
      at += d.Length;
    }
  }
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace cpu8051
