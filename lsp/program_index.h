#pragma once
// What the server knows of one program after one compile: its diagnostics,
// its declarations, every use of an operand or a label with the range of
// its word, and the code of each statement. This is the one part of the
// server that reads the compiler; everything else reads this index.
//
// Files are absolute paths, lines count from 0, and columns are byte
// offsets into the line (the protocol's UTF-16 columns are made from them
// with the document's text).
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "compiler/diagnostics/diagnostic.h"
#include "compiler/model/compile_options.h"

class FileSystem;
struct InstructionRow;

struct SourceRange {
  uint32_t File = 0;  // index into ProgramIndex::Files
  uint32_t Line = 0;
  uint32_t Start = 0, End = 0;  // bytes, End past the word
  bool Holds(uint32_t file, uint32_t line, uint32_t column) const {
    return File == file && Line == line && Start <= column && column <= End;
  }
};

// What an operand names in memory: its area, address and bit (-1 for a
// byte), and whether it is a constant (no place in memory).
struct OperandTarget {
  std::string Area;
  uint32_t Address = 0;
  int Bit = -1;
  bool Constant = false;
  bool operator==(const OperandTarget& o) const {
    return Address == o.Address && Bit == o.Bit && Constant == o.Constant && (!Constant || Area == o.Area);
  }
};

struct IndexedSymbol {
  enum Kind { kOperandLabel, kProgramLabel, kMessage, kText };
  Kind Of = kOperandLabel;
  std::string Name;      // the label as written in capitals; a message's number
  SourceRange Declared;  // the name's word
  uint32_t StatementLine = 0;
  std::string Detail;                   // an operand label's operand text, a message's or text's words
  std::string Comment;                  // the declaration's comment
  uint32_t Address = 0;                 // program labels
  bool Subroutine = false;              // a program label that a GOSUB calls
  std::optional<OperandTarget> Target;  // operand labels
  // Of the place in memory; a use through a pointer ("@") reads the pointer.
  int Reads = 0, Writes = 0;
};

struct IndexedUse {
  enum Access { kRead, kWrite, kAddress, kJump, kDeclaration };
  Access Of = kRead;
  SourceRange Where;
  int Symbol = -1;  // the label written there, if any
  std::optional<OperandTarget> Target;
  int Width = 0;  // 0: a bit; else bytes
  std::string Text;
  bool Indirect = false;
};

struct IndexedStatement {
  SourceRange Mnemonic;                 // the first word
  const InstructionRow* Row = nullptr;  // null for a user instruction or declaration
  std::string Word;                     // the first word in capitals
  uint32_t Address = 0;
  uint32_t CodeStart = 0, CodeLength = 0;  // in ProgramIndex::Code
};

// An INCLUDE's or a user instruction's word and the file it opened.
struct FileLink {
  SourceRange Where;
  std::string Path;
};

struct ProgramIndex {
  std::string Program;                  // the program's file
  std::vector<std::string> Files;       // [0] is Program, then the files it included
  std::vector<Diagnostic> Diagnostics;  // places are absolute paths
  std::vector<IndexedSymbol> Symbols;
  std::vector<IndexedUse> Uses;
  std::vector<IndexedStatement> Statements;
  std::vector<uint8_t> Code;  // the statements' bytes, one after the other
  std::vector<FileLink> Links;
  std::vector<std::string> Read;  // every file the compile read

  std::unordered_map<std::string, int> OperandLabels, ProgramLabels;  // name -> Symbols index

  int FileNumber(const std::string& path) const;
  std::span<const uint8_t> CodeOf(const IndexedStatement& s) const {
    return {Code.data() + s.CodeStart, s.CodeLength};
  }
  // The use or declaration whose word holds the place; null if none.
  const IndexedUse* UseAt(uint32_t file, uint32_t line, uint32_t column) const;
  const IndexedStatement* StatementAt(uint32_t file, uint32_t line, uint32_t column) const;
  const FileLink* LinkAt(uint32_t file, uint32_t line, uint32_t column) const;
  // The label a name stands for, operand labels first.
  int SymbolNamed(const std::string& name) const;
};

// Compiles `program` (an absolute path of a .PRG file) as `compile --check`
// would, through `files`, and indexes what it found. `last`, the index of
// the compile before, only sizes the new one.
ProgramIndex IndexProgram(const std::string& program, CompileOptions options, FileSystem& files,
                          const ProgramIndex* last = nullptr);
