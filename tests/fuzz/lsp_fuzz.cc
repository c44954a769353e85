// libFuzzer entry point of the language-server target (body in fuzz_targets.cc).
#include "tests/fuzz/fuzz_targets.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) { return FuzzLsp(data, size); }
