#include <malloc.h>

#include "platform/process_memory.h"

void KeepFreedMemoryForReuse() {
  // The largest threshold the allocator takes; setting one also stops it
  // from raising the threshold as mapped blocks are freed.
  mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
  mallopt(M_TRIM_THRESHOLD, 1024 * 1024 * 1024);
}
