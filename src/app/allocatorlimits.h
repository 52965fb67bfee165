#pragma once

// Bounds the C library's per-thread allocator arenas (glibc on Linux; no
// effect elsewhere). Every decoder thread of a clip otherwise gets an arena
// of its own that is kept after the thread ends: over a show's media switches
// the memory climbs by gigabytes. Call before any thread starts.
void boundAllocatorArenas();
