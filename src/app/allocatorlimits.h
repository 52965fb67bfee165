#pragma once

// Keeps the C library's allocator (glibc on Linux; no effect elsewhere) from
// holding on to memory the program has freed. Clips' decoder threads free
// frame buffers of megabytes; by default glibc then serves such sizes from
// its arenas and keeps what they free, and every thread may get an arena of
// its own: over a show the memory climbs by hundreds of megabytes that are
// not in use. Call before any thread starts.
void setAllocatorLimits();
