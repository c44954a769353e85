// RESWD, IOREFR and the data exchange of the ZRV logic. The variant test
// itself is the dispatch's; the handlers see only permitted statements.
#include <gtest/gtest.h>

#include "compiler/codegen/data_test_fixture.h"

namespace {

using data_testing::DataCase;
using data_testing::DataCompile;

const DataCase kCases[] = {
    {"RESWD", "", "50 03 12 0F C0"},
    {"RESWD", "/E", "50 03 12 10 00"},
    {"IOREFR", "", "50 03 12 0F C3"},
    {"IOREFR", "/E", "50 03 12 10 03"},
    {"RESWD M.1", "", "Use syntax:   RESWD   'comment"},
    {"IOREFR", "", "IOREFR requires at least one previous LD(NOT)", 0},
    // READ and WRITE have no entry: the direct address with /E too.
    {"READ2 M.0 K.300", "/ZRV /E", "50 0C 75 1C 2C 75 1D 01 90 90 00 12 1D C7"},
    {"READ1 M.0 M.1", "/ZRV", "50 0C 90 90 01 E0 F5 1C 90 90 00 12 1D AE"},
    {"READ4 M.0 K.1", "/ZRV /E", "50 12 75 1C 01 75 1D 00 75 1E 00 75 1F 00 90 90 00 12 1D FB"},
    {"WRITE4 K.1 K.2", "/ZRV",
     "50 1B 75 1C 01 75 1D 00 75 1E 00 75 1F 00 75 18 02 75 19 00 75 1A 00 75 1B 00 12 1E A5"},
    {"WRITE1 M.0 M.1", "/ZRV /E", "50 0F 90 90 00 E0 F5 1C 90 90 01 E0 F5 18 12 1E 65"},
    {"WRITE2 M.0 K.1", "/ZRV", "50 13 90 90 00 E0 F5 1C A3 E0 F5 1D 75 18 01 75 19 00 12 1E 7A"},
    {"READ1 K.1 M.1", "/ZRV", "Use syntax:   READ1 byte1 byte2   'comment"},
    {"READ1 M.0 M.1 M.2", "/ZRV", "Use syntax:   READ1 byte1 byte2   'comment"},
    {"WRITE2 M.0", "/ZRV", "Use syntax:   WRITE2 byte1 byte2   'comment"},
    {"WRITE1 M.0 M.1", "/ZRV", "WRITE1 requires at least one previous LD(NOT)", 0},
};

TEST(SystemInstructions, CompilesEachCase) {
  for (const DataCase& t : kCases) EXPECT_EQ(DataCompile(t.flags).Source(t.source, t.depth), t.expected) << t;
}

}  // namespace
