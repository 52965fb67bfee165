#include "threadpriority.h"

#include <QThread>

#ifdef Q_OS_LINUX
#include <sched.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

bool raiseCurrentThreadForAudio()
{
#ifdef Q_OS_LINUX
    // Below the audio server's own real-time threads, above all ordinary
    // ones; children started later from this thread do not inherit it.
    constexpr int RealtimePriority = 10;
    sched_param param{};
    param.sched_priority = RealtimePriority;
    if (sched_setscheduler(0, SCHED_FIFO | SCHED_RESET_ON_FORK, &param) == 0)
        return true;
    // Qt's priorities change nothing under the ordinary Linux scheduler; a
    // nice value is per thread there.
    constexpr int RaisedNice = -11;
    return setpriority(PRIO_PROCESS, id_t(syscall(SYS_gettid)), RaisedNice) == 0;
#else
    QThread::currentThread()->setPriority(QThread::TimeCriticalPriority);
    return true;
#endif
}
