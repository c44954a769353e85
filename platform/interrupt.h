#pragma once
// The signals that end a serial tool from its terminal or from another
// program, as the tools take them: Ctrl-C, and natively also the hang-up of
// a closed terminal, SIGTERM and SIGQUIT. Natively a tool catches them while
// a window waits or a port is open, so that it always ends through its own
// close of the port; the Windows programs have no console and never see them.

// From now on these signals set a flag instead of ending the program, and a
// blocked write, drain or wait returns early. One that is ignored already
// (nohup, a background job of a script) stays ignored. Calling it again
// changes nothing.
void CatchInterrupt();
// Whether one of them came since they were caught.
bool InterruptRequested();
// Sleeps `ms`, or less when one comes or came; false then.
bool PauseUnlessInterrupted(int ms);
// Ends the program as the signal that came would have ended it uncaught;
// as Ctrl-C when none did.
[[noreturn]] void EndAsInterrupted();
// The same, but only for a signal other than Ctrl-C, which a tool window
// takes as its close: after a hang-up or SIGTERM the tool has closed its
// port and still ends with the status that the signal implies.
void EndIfTerminated();
