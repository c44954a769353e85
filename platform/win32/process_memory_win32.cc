#include "platform/process_memory.h"

// The process heap grows and shrinks in place: nothing to ask for.
void KeepFreedMemoryForReuse() {}
