#pragma once
// The 256-KB program model: four banks of 0xE000 bytes reached through the
// firmware's far jump, call and return routines.
#include "compiler/model/code_model.h"

const CodeModel& BankedModel();
