#pragma once

#ifdef __linux__
#include <pthread.h>
#endif

// Names the calling thread as top -H, gdb and /proc/<pid>/task/*/comm show
// it (15 characters at most). A thread made with std::thread or by a library
// takes its maker's name, so such a thread names itself first thing.
inline void nameThisThread(const char* name)
{
#ifdef __linux__
    pthread_setname_np(pthread_self(), name);
#else
    (void)name;
#endif
}
