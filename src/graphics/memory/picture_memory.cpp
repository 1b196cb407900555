#include "graphics/memory/picture_memory.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

void KeepFreedPictureMemory() {
#if defined(__GLIBC__)
  // Blocks up to 32 MiB (strips, scratch pictures, encoder output; the largest the library
  // allows) come from the heap and return to it when freed ...
  mallopt(M_MMAP_THRESHOLD, 32 << 20);
  // ... and the heap keeps up to 256 MiB of free memory at its top instead of shrinking.
  mallopt(M_TRIM_THRESHOLD, 256 << 20);
#endif
}
