// A Windows program of the tool set has no console, so no Ctrl-C reaches it.
#include <windows.h>

#include "platform/interrupt.h"

void CatchInterrupt() {}

bool InterruptRequested() { return false; }

bool PauseUnlessInterrupted(int ms) {
  if (ms > 0) Sleep(static_cast<DWORD>(ms));
  return true;
}

void EndAsInterrupted() { ExitProcess(STATUS_CONTROL_C_EXIT); }

void EndIfTerminated() {}
