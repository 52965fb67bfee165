#include "allocatorlimits.h"

#if defined(__linux__)
#include <malloc.h>
#endif

void setAllocatorLimits()
{
#if defined(__GLIBC__)
    // Two arenas: the GUI thread and the rest share them; without a bound
    // every decoder thread gets one of its own, kept after the thread ends.
    mallopt(M_ARENA_MAX, 2);
    // Blocks of 64 KiB and more (decoded frames, pictures, decoder tables)
    // each get pages of their own from the system and give them straight back
    // when freed. glibc's default starts there too but raises the bar to the
    // largest block freed so far: after one decoded frame every later frame
    // came from the arenas, and what the pipelines freed stayed there, spread
    // in chunks too scattered for the arena to shrink (a show reached 1 GiB
    // with 80 MiB in use). Fixed, the arenas hold only small blocks.
    mallopt(M_MMAP_THRESHOLD, 64 * 1024);
    // An arena gives back the free space at its end once it passes 1 MiB,
    // fixed too (the default follows the raised bar above).
    mallopt(M_TRIM_THRESHOLD, 1024 * 1024);
#endif
}
