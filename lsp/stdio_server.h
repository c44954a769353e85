#pragma once
// The server on standard input and output: reads what the client sends,
// wakes for the debounced compiles, ends with "exit" or the end of input.
// Returns the exit code: 0 after shutdown and exit, 1 otherwise.
int RunStdioServer();
