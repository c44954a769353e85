#pragma once
// Ctrl-C on a terminal, as the serial tools take it. Natively a tool catches it
// while a window waits or a port is open, so that it always ends through its
// own close of the port; the Windows programs have no console and never see it.

// From now on Ctrl-C sets a flag instead of ending the program, and a blocked
// write, drain or wait returns early. Calling it again changes nothing.
void CatchInterrupt();
// Whether Ctrl-C came since it was caught.
bool InterruptRequested();
// Sleeps `ms`, or less when Ctrl-C comes or came; false then.
bool PauseUnlessInterrupted(int ms);
// Ends the program as an uncaught Ctrl-C would have ended it.
[[noreturn]] void EndAsInterrupted();
