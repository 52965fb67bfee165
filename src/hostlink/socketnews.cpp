/*
 * Asks the system, without waiting, whether a socket has a finished connection attempt or input
 * pending.
 */
#include "socketnews.h"

#ifdef Q_OS_WIN
#include <winsock2.h>
#else
#include <poll.h>
#endif

bool socketHasNews(qintptr descriptor, bool connecting)
{
    // A negative descriptor reports no news without polling.
    if (descriptor < 0)
        return false;
    // A connection attempt ends writable; errors and hang-ups are always told.
#ifdef Q_OS_WIN
    WSAPOLLFD entry{};
    entry.fd = SOCKET(descriptor);
    entry.events = connecting ? POLLWRNORM : POLLRDNORM;
    return WSAPoll(&entry, 1, 0) > 0 && entry.revents != 0;
#else
    pollfd entry{};
    entry.fd = int(descriptor);
    entry.events = connecting ? POLLOUT : POLLIN;
    // A zero timeout polls once and returns at once.
    return ::poll(&entry, 1, 0) > 0 && entry.revents != 0;
#endif
}
