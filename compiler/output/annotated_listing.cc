#include "compiler/output/annotated_listing.h"

#include <charconv>
#include <cstdio>
#include <limits>
#include <map>
#include <optional>
#include <queue>
#include <span>
#include <vector>

#include "compiler/code/firmware_routines.h"
#include "compiler/codegen/instruction_table.h"
#include "compiler/cpu8051/decoder.h"
#include "compiler/cpu8051/opcode_table.h"
#include "compiler/operands/operand_parser.h"
#include "compiler/state/compilation.h"

namespace {

constexpr const char* kEol = "\r\n";

// The names an address is known by.
struct Names {
  std::map<uint32_t, std::string> Routines;  // code address of a firmware routine
  const std::multimap<uint32_t, std::string>& Bytes;
  const std::multimap<uint32_t, std::string>& Bits;
  const std::multimap<uint32_t, std::string>& Programs;
};

Names CollectNames(const Compilation& c, const ListingReader& reader) {
  Names names{{}, reader.Bytes, reader.Bits, reader.Programs};
  for (const FirmwareRoutine& r : kFirmwareRoutines)
    names.Routines.emplace(c.Model.RoutineAddress(r, c.Options), std::string(r.Instruction));
  for (const FlowRoutine& r : c.Model.FlowRoutines()) names.Routines.emplace(r.Address, std::string(r.Name));
  return names;
}

std::string Joined(const std::multimap<uint32_t, std::string>& map, uint32_t key) {
  std::string text;
  for (auto [at, end] = map.equal_range(key); at != end; ++at) text += (text.empty() ? "" : " ") + at->second;
  return text;
}

// Where the CPU sees a linear address: its bank and the offset in it.
struct CpuAddress {
  uint32_t Bank = 0;
  uint16_t Offset = 0;
};

CpuAddress CpuAddressOf(const std::vector<CodeRange>& ranges, uint32_t at) {
  for (const CodeRange& r : ranges)
    if (at >= r.From && at < r.To) return {r.Bank(), static_cast<uint16_t>(r.Offset(at))};
  return {0, static_cast<uint16_t>(at)};
}

// How control leaves an instruction: on to the next one and/or to a target
// in the same code space; a call returns, so it only goes on.
struct Flow {
  bool Next = true;
  std::optional<uint16_t> Target;
  std::optional<uint16_t> Called;
};

Flow FlowOf(std::span<const uint8_t> code, uint16_t address) {
  const cpu8051::OpcodeRow& row = cpu8051::kOpcodes[code[0]];
  const std::string_view p = row.Pattern;
  Flow flow;
  const uint16_t next = static_cast<uint16_t>(address + row.Length);
  std::optional<uint16_t> to;
  if (size_t at = p.find('{'); at != std::string_view::npos) {
    for (; at != std::string_view::npos; at = p.find('{', at + 1)) {
      const char kind = p[at + 1];
      const size_t n = static_cast<size_t>(p[at + 2] - '0');
      if (kind == 'r') to = static_cast<uint16_t>(next + static_cast<int8_t>(code[n]));
      if (kind == 'l') to = static_cast<uint16_t>(code[n] << 8 | code[n + 1]);
      if (kind == 'p') to = static_cast<uint16_t>((next & 0xF800u) | (code[0] >> 5u) << 8 | code[n]);
    }
  }
  const bool call = p.starts_with("LCALL") || p.starts_with("ACALL");
  const bool jump = p.starts_with("SJMP") || p.starts_with("LJMP") || p.starts_with("AJMP");
  if (call) flow.Called = to;
  else flow.Target = to;
  flow.Next = !(jump || p == "RET" || p == "RETI" || p == "JMP @A+DPTR");
  return flow;
}

// One decoded instruction of a statement, or a run of data bytes.
struct Piece {
  uint32_t At = 0;  // linear
  uint32_t Length = 0;
  bool Data = false;
  cpu8051::DecodedInstruction Decoded;
  Flow Flow_;
};

// The instruction at offset `i` of a statement's code.
Piece DecodeAt(std::span<const uint8_t> code, uint32_t start, uint16_t cpu_start, size_t i) {
  Piece p;
  p.At = start + static_cast<uint32_t>(i);
  const uint16_t cpu = static_cast<uint16_t>(cpu_start + i);
  p.Decoded = cpu8051::Decode(code.subspan(i), cpu);
  p.Length = p.Decoded.Length;
  p.Flow_ = p.Decoded.Cycles ? FlowOf(code.subspan(i), cpu) : Flow{false, {}, {}};
  return p;
}

// Most statements run straight through, or jump only to the end or past
// whole instructions: decoded in one pass, when that pass explains them.
bool DecodeStraight(std::span<const uint8_t> code, uint32_t start, uint16_t cpu_start,
                    std::vector<Piece>& pieces) {
  std::vector<bool> boundary(code.size() + 1, false);
  for (size_t i = 0; i < code.size();) {
    Piece p = DecodeAt(code, start, cpu_start, i);
    boundary[i] = true;
    i += p.Length;
    if (!p.Flow_.Next && i < code.size()) return false;  // bytes after a jump may be data
    pieces.push_back(std::move(p));
  }
  boundary[code.size()] = true;
  for (const Piece& p : pieces) {
    if (!p.Flow_.Target || *p.Flow_.Target < cpu_start) continue;
    const size_t to = *p.Flow_.Target - cpu_start;
    if (to < code.size() && !boundary[to]) return false;
  }
  return true;
}

// The instructions that control reaches from the statement's first byte
// while it stays in the statement; the bytes between them are data.
std::vector<Piece> DecodeStatement(std::span<const uint8_t> code, uint32_t start, uint16_t cpu_start) {
  std::vector<Piece> straight;
  if (DecodeStraight(code, start, cpu_start, straight)) return straight;
  std::vector<std::optional<Piece>> at(code.size());
  std::vector<size_t> pending{0};
  while (!pending.empty()) {
    const size_t i = pending.back();
    pending.pop_back();
    if (i >= code.size() || at[i]) continue;
    Piece p = DecodeAt(code, start, cpu_start, i);
    if (p.Flow_.Next) pending.push_back(i + p.Length);
    if (p.Flow_.Target && *p.Flow_.Target >= cpu_start) pending.push_back(*p.Flow_.Target - cpu_start);
    at[i] = p;
  }
  std::vector<Piece> pieces;
  for (size_t i = 0; i < code.size();) {
    if (at[i]) {
      pieces.push_back(*at[i]);
      i += at[i]->Length;
      continue;
    }
    Piece data;
    data.At = start + static_cast<uint32_t>(i);
    data.Data = true;
    while (i < code.size() && !at[i]) ++i, ++data.Length;
    pieces.push_back(data);
  }
  return pieces;
}

// The fewest cycles from the statement's first instruction until control
// leaves the statement (a loop counts once, a call as its LCALL alone).
uint32_t FewestCycles(const std::vector<Piece>& pieces, uint32_t start, uint32_t end, uint16_t cpu_start) {
  // Straight code, the most common: every instruction once.
  bool straight = true;
  uint32_t sum = 0;
  for (const Piece& p : pieces) {
    straight = straight && !p.Data && p.Flow_.Next && !p.Flow_.Target;
    sum += p.Decoded.Cycles;
  }
  if (straight) return sum;
  std::map<uint32_t, size_t> index;
  for (size_t i = 0; i < pieces.size(); ++i)
    if (!pieces[i].Data) index[pieces[i].At] = i;
  constexpr uint32_t kNone = std::numeric_limits<uint32_t>::max();
  std::vector<uint32_t> best(pieces.size(), kNone);
  using Item = std::pair<uint32_t, size_t>;
  std::priority_queue<Item, std::vector<Item>, std::greater<Item>> queue;
  uint32_t fewest = kNone;
  auto reach = [&](uint32_t linear, uint32_t cost) {
    if (linear < start || linear >= end) return void(fewest = std::min(fewest, cost));
    auto it = index.find(linear);
    if (it != index.end() && cost < best[it->second]) queue.push({best[it->second] = cost, it->second});
  };
  reach(start, 0);
  while (!queue.empty()) {
    auto [cost, i] = queue.top();
    queue.pop();
    if (cost != best[i]) continue;
    const Piece& p = pieces[i];
    const uint32_t after = cost + p.Decoded.Cycles;
    if (p.Flow_.Next) reach(p.At + p.Length, after);
    if (p.Flow_.Target) reach(start + (static_cast<uint32_t>(*p.Flow_.Target) - cpu_start), after);
    if (!p.Flow_.Next && !p.Flow_.Target) fewest = std::min(fewest, after);  // RET, a far jump, ...
  }
  return fewest == kNone ? 0 : fewest;
}

// The most cycles from the statement's first instruction until control
// leaves it, each instruction at most once: a jump back inside the statement
// (a loop) is not taken again, and a call counts as its LCALL alone. With
// `to_next`, only the paths that go on to the next statement count (a JMP on
// the path that runs its block), when there is one.
uint32_t MostCycles(const std::vector<Piece>& pieces, uint32_t start, uint32_t end, uint16_t cpu_start,
                    bool to_next) {
  std::map<uint32_t, size_t> index;
  for (size_t i = 0; i < pieces.size(); ++i)
    if (!pieces[i].Data) index[pieces[i].At] = i;
  std::vector<int64_t> reached(pieces.size(), -1);
  if (!pieces.empty()) reached[0] = 0;
  int64_t most_to_next = -1, most = -1;
  for (size_t i = 0; i < pieces.size(); ++i) {
    const Piece& p = pieces[i];
    if (p.Data || reached[i] < 0) continue;
    const int64_t after = reached[i] + p.Decoded.Cycles;
    auto reach = [&](uint32_t linear) {
      if (linear < start || linear >= end) {
        most = std::max(most, after);
        if (linear == end) most_to_next = std::max(most_to_next, after);
        return;
      }
      auto it = index.find(linear);
      if (it != index.end() && it->second > i) reached[it->second] = std::max(reached[it->second], after);
    };
    if (p.Flow_.Next) reach(p.At + p.Length);
    if (p.Flow_.Target) reach(start + (static_cast<uint32_t>(*p.Flow_.Target) - cpu_start));
    if (!p.Flow_.Next && !p.Flow_.Target) most = std::max(most, after);  // RET, JMP @A+DPTR
  }
  const int64_t shown = to_next && most_to_next >= 0 ? most_to_next : most;
  return shown < 0 ? 0 : static_cast<uint32_t>(shown);
}

// The listing is written in appends to one text: a file of several MB is
// made without a temporary string per field.
void AppendHex(std::string& out, uint32_t value, int digits) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  for (int shift = 4 * (digits - 1); shift >= 0; shift -= 4) out += kDigits[(value >> shift) & 15];
}

std::string Hex(uint32_t value, int digits) {
  std::string text;
  AppendHex(text, value, digits);
  return text;
}

// Appends `text`, then blanks up to `width` characters from `start`.
void AppendPadded(std::string& out, size_t start, std::string_view text, size_t width) {
  out += text;
  if (out.size() - start < width) out.append(width - (out.size() - start), ' ');
}

std::string Padded(std::string text, size_t width) {
  if (text.size() < width) text.append(width - text.size(), ' ');
  return text;
}

void AppendAddressColumns(std::string& out, const std::vector<CodeRange>& ranges, uint32_t at) {
  const CpuAddress cpu = CpuAddressOf(ranges, at);
  out += "  ";
  out += static_cast<char>('0' + cpu.Bank);  // banks 0..3
  out += ':';
  AppendHex(out, cpu.Offset, 4);
  out += "  ";
  AppendHex(out, at, 5);
  out += "  ";
}

// The bytes, each in two hex digits and a blank, padded to `width`.
void AppendBytes(std::string& out, std::span<const uint8_t> bytes, size_t width) {
  const size_t start = out.size();
  for (uint8_t b : bytes) {
    AppendHex(out, b, 2);
    out += ' ';
  }
  AppendPadded(out, start, "", width);
}

// Rows of data bytes, 8 a row, with their printable characters.
void AppendData(std::string& out, const std::vector<CodeRange>& ranges, std::span<const uint8_t> image,
                uint32_t from, uint32_t to, const std::string& what) {
  for (uint32_t at = from; at < to; at += 8) {
    const uint32_t n = std::min<uint32_t>(8, to - at);
    std::string chars;
    for (uint32_t i = 0; i < n; ++i) {
      const uint8_t b = image[at + i];
      chars += b >= 0x20 && b < 0x7F ? static_cast<char>(b) : '.';
    }
    AppendAddressColumns(out, ranges, at);
    AppendBytes(out, image.subspan(at, n), 26);
    out += Padded("DB " + std::to_string(n) + " byte" + (n == 1 ? "" : "s"), 26) + "     " +
           (at == from && !what.empty() ? what + " " : "") + "'" + chars + "'" + kEol;
  }
}

struct Cycles {
  uint64_t Fewest = 0, Most = 0;
  Cycles& operator+=(const Cycles& more) {
    Fewest += more.Fewest;
    Most += more.Most;
    return *this;
  }
};

std::string CyclesText(uint64_t cycles) {
  return std::to_string(cycles) + (cycles == 1 ? " cycle" : " cycles");
}

struct Annotator {
  const Compilation& C;
  const Names& Names_;
  const std::vector<CodeRange> Ranges;
  // The data byte that DPTR (and the accumulator's copy of it) stands on, as
  // the code reads in order; forgotten where a jump may arrive.
  mutable std::optional<uint32_t> Dptr;
  mutable bool AccFromDptr = false;  // A holds the byte at DPTR

  std::string BitNote(uint8_t bit) const {
    if (!Dptr || !AccFromDptr) return {};
    const std::string labels = Joined(Names_.Bits, *Dptr * 8 + bit);
    return ByteNotation(*Dptr) + "." + std::to_string(bit) + (labels.empty() ? "" : " " + labels);
  }

  // MOV DPTR,#offset; MOV A,#bank; LJMP or LCALL: the far form of a flow statement.
  bool IsFarFlow(const std::vector<Piece>& pieces, size_t i) const {
    if (i + 2 >= pieces.size() || pieces[i + 1].Data || pieces[i + 2].Data) return false;
    const std::string_view bank = cpu8051::kOpcodes[C.Image[pieces[i + 1].At]].Pattern;
    const std::string_view flow = cpu8051::kOpcodes[C.Image[pieces[i + 2].At]].Pattern;
    return bank == "MOV A,#{i1}" && (flow.starts_with("LJMP") || flow.starts_with("LCALL"));
  }

  // What the instruction's bytes mean, by the names the program gives them.
  std::string Note(const std::vector<Piece>& pieces, size_t i) const {
    const Piece& p = pieces[i];
    const std::span<const uint8_t> bytes(C.Image.data() + p.At, p.Length);
    const std::string_view pattern = cpu8051::kOpcodes[bytes[0]].Pattern;
    // The accumulator's bits are the bits of the byte loaded from DPTR.
    if (pattern == "MOV C,{b1}" || pattern == "MOV {b1},C" || pattern.starts_with("ORL C,") ||
        pattern.starts_with("ANL C,") || pattern == "CLR {b1}" || pattern == "SETB {b1}" ||
        pattern == "CPL {b1}") {
      const uint8_t bit = bytes[pattern.starts_with("MOV {b1}") || pattern.starts_with("CLR") ||
                                        pattern.starts_with("SETB") || pattern.starts_with("CPL")
                                    ? 1
                                    : p.Length - 1];
      if ((bit & 0xF8) == 0xE0) return BitNote(bit & 7);
      return {};
    }
    if (pattern == "MOV DPTR,#{w1}") {
      const uint32_t value = static_cast<uint32_t>(bytes[1]) << 8 | bytes[2];
      Dptr.reset();
      AccFromDptr = false;
      // A far jump or call: the offset in DPTR, the bank in A, then the far routine.
      if (IsFarFlow(pieces, i)) {
        const uint32_t target = C.Image[pieces[i + 1].At + 1] * 0xE000u + value;
        const std::string labels = Joined(Names_.Programs, target);
        return "far target " + Hex(target, 5) + (labels.empty() ? "" : " " + labels);
      }
      if (value < 0x8000) return {};
      Dptr = value;
      const std::string labels = Joined(Names_.Bytes, value);
      return ByteNotation(value) + (labels.empty() ? "" : " " + labels);
    }
    if (p.Flow_.Called || p.Flow_.Target) {
      const uint16_t to = p.Flow_.Called ? *p.Flow_.Called : *p.Flow_.Target;
      if (auto it = Names_.Routines.find(to); it != Names_.Routines.end()) return "firmware " + it->second;
      const std::string labels = Joined(Names_.Programs, CpuAddressOf(Ranges, p.At).Bank * 0xE000u + to);
      if (!labels.empty() && (pattern.starts_with("LJMP") || pattern.starts_with("LCALL")))
        return "-> " + labels;
    }
    return {};
  }

  // Follows what A and DPTR hold past an instruction other than a DPTR load.
  void Track(const Piece& p) const {
    const std::string_view pattern = cpu8051::kOpcodes[C.Image[p.At]].Pattern;
    const std::string_view operands = pattern.substr(std::min(pattern.find(' '), pattern.size()));
    if (pattern == "MOVX A,@DPTR") {
      AccFromDptr = Dptr.has_value();
    } else if (pattern == "INC DPTR" || p.Flow_.Called) {
      Dptr.reset();
      AccFromDptr = false;
    } else if (operands.starts_with(" A,") || operands == " A" || pattern.starts_with("POP ACC")) {
      AccFromDptr = false;
    }
  }

  // The code at start..start+length (a statement, or the end of a bank),
  // one instruction a line, then its size and cycles.
  Cycles AppendCode(std::string& out, uint32_t start, uint32_t length, bool runs_block) const {
    const std::span<const uint8_t> code(C.Image.data() + start, length);
    const uint16_t cpu_start = CpuAddressOf(Ranges, start).Offset;
    const std::vector<Piece> pieces = DecodeStatement(code, start, cpu_start);
    if (Names_.Programs.count(start)) {
      Dptr.reset();
      AccFromDptr = false;
    }
    for (size_t i = 0; i < pieces.size(); ++i) {
      const Piece& p = pieces[i];
      if (p.Data) {
        AppendData(out, Ranges, C.Image, p.At, p.At + p.Length, "data in the code:");
        continue;
      }
      const std::span<const uint8_t> bytes(C.Image.data() + p.At, p.Length);
      const std::string note = Note(pieces, i);
      Track(p);
      AppendAddressColumns(out, Ranges, p.At);
      AppendBytes(out, bytes, 26);
      AppendPadded(out, out.size(), p.Decoded.Text, 26);
      out += static_cast<char>('0' + p.Decoded.Cycles);  // 1, 2 or 4
      if (!note.empty()) {
        out += "    ";
        out += note;
      }
      out += kEol;
    }
    const Cycles cycles{FewestCycles(pieces, start, start + length, cpu_start),
                        MostCycles(pieces, start, start + length, cpu_start, runs_block)};
    out += Padded("", 28) + std::to_string(length) + (length == 1 ? " byte" : " bytes") + ", at least " +
           CyclesText(cycles.Fewest) + ", at most " + CyclesText(cycles.Most) + kEol;
    return cycles;
  }

  // What the CPU runs after the last statement of a bank: the zero fill
  // (NOPs) and the link code's far jump to the next bank. Empty when the
  // code from `end` on stays in its bank.
  Cycles AppendBankEnd(std::string& out, uint32_t end, uint32_t next_statement) const {
    for (const CodeRange& r : Ranges) {
      if (end <= r.From || end > r.To) continue;
      if (end == r.To || next_statement < r.To) return {};
      out += "END OF BANK " + std::to_string(r.Bank()) + ": ZERO FILL AND LINK CODE TO BANK " +
             std::to_string(r.Bank() + 1) + kEol;
      return AppendCode(out, end, r.To - end, false);
    }
    return {};
  }
};

void AppendSourceRow(std::string& out, const ListingRow& row) {
  std::string_view text(row.PrgLine.data(), row.PrgLine.size());
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  char numbers[16];
  AppendPadded(out, out.size(),
               std::string_view(numbers, std::to_chars(numbers, numbers + 16, row.NumRow).ptr - numbers), 7);
  AppendPadded(out, out.size(),
               std::string_view(numbers, std::to_chars(numbers, numbers + 16, row.IncNumRow).ptr - numbers),
               7);
  out += text;
  out += kEol;
}

}  // namespace

void ListingReader::Placed(const PlacedStatement& s) {
  if (!s.Failed()) {
    for (const LabelDefinition& d : s.Effects.Definitions()) {
      if (d.Of == LabelDefinition::kProgram) Programs.emplace(d.Address, std::string(d.Name));
      else if (d.Resolved && d.Bit >= 0)
        Bits.emplace(d.ResolvedAddress * 8 + static_cast<uint32_t>(d.Bit), std::string(d.Name));
      else if (d.Resolved) Bytes.emplace(d.ResolvedAddress, std::string(d.Name));
    }
    if (s.Row && s.Row->Has(trait::kOpensBlock) && s.Length() != 0) Blocks.push_back(s.Address);
  }
  if (Next) Next->Placed(s);
}

void ListingReader::Finished() {
  if (Next) Next->Finished();
}

std::string AnnotatedListingText(const Compilation& c, const ListingReader& reader) {
  const Names names = CollectNames(c, reader);
  const Annotator annotate{c, names, c.Model.CodeRanges(c.State.CodeAddress), std::nullopt};
  std::string out = "ANNOTATED LISTING - Program: " + c.Options.ProgramName + kEol;
  out.reserve(c.Listing.size() * 60 + (c.State.CodeAddress - 0x2000) * 40);  // about what it takes
  out += std::string("Model ") + std::to_string(c.Options.ProgramModel) +
         " KB. Under each source line (LINE, INCLUDE LINE)" +
         " its code: bank:offset, linear address, bytes, instruction, machine cycles (12 clocks), meaning." +
         kEol + kEol;
  Cycles total;
  uint64_t statements = 0, code_bytes = 0;
  uint32_t statements_end = 0x2000;
  // A JMP's block runs on the path that skips nothing.
  std::vector<uint32_t>::const_iterator block = reader.Blocks.begin();
  ListingTable::Reader rows(c.Listing);
  for (ListingRow row; rows.Next(row);) {
    if (row.OBJLen != 0 && row.OBJPointer > statements_end)
      total += annotate.AppendBankEnd(out, statements_end, row.OBJPointer);
    AppendSourceRow(out, row);
    if (row.OBJLen == 0) continue;
    while (block != reader.Blocks.end() && *block < row.OBJPointer) ++block;
    const bool opens_block = block != reader.Blocks.end() && *block == row.OBJPointer;
    total += annotate.AppendCode(out, row.OBJPointer, row.OBJLen, opens_block);
    ++statements;
    code_bytes += row.OBJLen;
    statements_end = row.OBJPointer + row.OBJLen;
  }
  out += kEol;
  if (c.MessageTableAddress != 0) {
    out += std::string("MESSAGE TABLE (3 bytes per message: length, address low, high) AND TEXTS") + kEol;
    AppendData(out, annotate.Ranges, c.Image, c.MessageTableAddress, c.State.CodeAddress, "");
    out += kEol;
  }
  const uint32_t text_top = c.Model.TextTopStart();
  if (c.State.TextTop < text_top) {
    out += "TEXT AREA (texts and the password, below the code)" + std::string(kEol);
    AppendData(out, annotate.Ranges, c.Image, c.State.TextTop + 1, text_top + 1, "");
    out += kEol;
  }
  out += "TOTAL: " + std::to_string(statements) + " statements, " + std::to_string(code_bytes) +
         " bytes of code, at least " + std::to_string(total.Fewest) + " machine cycles, at most " +
         std::to_string(total.Most) + " machine cycles" + kEol;
  out +=
      std::string(
          "(at least: each statement once on its shortest path; at most: each statement once on its") +
      " longest path, a JMP on the path that runs its block, a loop inside a statement once, a call or a" +
      " firmware routine as the LCALL alone; both with the zero fill and link code at the end of each bank" +
      " the program runs through)" + kEol;
  out +=
      std::string("(left out of both: the firmware's routines and its far jumps, calls and returns, a") +
      " subroutine again for each further call, a GOTO loop run again, the firmware's work between scans)" +
      kEol;
  return out;
}
