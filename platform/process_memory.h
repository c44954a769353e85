#pragma once
// How a short-lived program takes its memory.

// Serves large blocks from the heap and never gives freed heap memory back
// before the end: a program that runs for milliseconds then reuses the
// pages it has touched, where blocks mapped apart one by one come back as
// fresh pages (each a fault) and leave again at each free.
void KeepFreedMemoryForReuse();
