#pragma once
// The 32-KB and 64-KB program models: one image of the 8051 code space, code
// from 0x2000 up to ObjectLimit, the end mark behind it, near jumps and calls.
#include "compiler/model/code_model.h"

const CodeModel& FlatModel(int kilobytes);  // 32 or 64
