#pragma once
// The bodies of the fuzz targets, apart from libFuzzer's entry point, so that
// the stress tests can replay the seed corpus and every input that once
// failed in the ordinary test builds. Each returns 0; a broken invariant
// prints what broke and aborts.
#include <cstddef>
#include <cstdint>
#include <string_view>

// A whole compile in memory. The input is the command-line options (first
// line, optionally ending in a file fault such as "!w3", the third write
// fails), then the program, the file INC.PRG and the user instruction
// USER.IOF, separated by kFileSeparator lines. The program is always PROG.
int FuzzCompile(const uint8_t* data, size_t size);
// ParseOperand, ResolveOperand and the access fragments on one operand text.
// Lines: mnemonic, second word, operand text, then "NAME OPERAND" labels.
int FuzzOperand(const uint8_t* data, size_t size);
// ScanStatement on one line.
int FuzzScan(const uint8_t* data, size_t size);
// ReadConfigItem and WriteConfigItem. Lines: key, value, a fault selector
// ("-" none, or one of c w r x and a count), then the file's text.
int FuzzConfig(const uint8_t* data, size_t size);

// The language server's message reader and dispatch on a byte stream from a
// client: the reader gives the same messages whether the bytes come whole or
// one by one, and everything the server sends back is a framed JSON-RPC
// object. The workspace holds MAIN.PRG and PART.PRG.
int FuzzLsp(const uint8_t* data, size_t size);

inline constexpr std::string_view kFileSeparator = "\n%%%%\n";
