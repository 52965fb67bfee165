// Reads a few pixels of one X screen every few milliseconds through shared
// memory, with the CLOCK_MONOTONIC time of each reading, until SIGTERM or
// SIGINT. Writes a line each time any of them changes: the time in ns and
// each pixel's luma (0..255); last, how often it read.
//   pixelreader <display, e.g. :90.1> <output file> <interval ms> <x,y> [<x,y> ...]
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <vector>

namespace {

volatile std::sig_atomic_t stopping = 0;

void stop(int)
{
    stopping = 1;
}

long long nowNs(clockid_t clock)
{
    timespec t;
    clock_gettime(clock, &t);
    return t.tv_sec * 1000000000LL + t.tv_nsec;
}

struct Point {
    int x = 0;
    int y = 0;
};

} // namespace

int main(int argc, char** argv)
{
    if (argc < 5) {
        std::fprintf(stderr, "usage: %s <display> <output file> <interval ms> <x,y> [<x,y> ...]\n", argv[0]);
        return 2;
    }
    Display* display = XOpenDisplay(argv[1]);
    if (!display || !XShmQueryExtension(display)) {
        std::fprintf(stderr, "cannot open %s with shared memory\n", argv[1]);
        return 1;
    }
    const long long intervalNs = std::atoll(argv[3]) * 1000000LL;
    std::vector<Point> points;
    for (int i = 4; i < argc; ++i) {
        Point p;
        if (std::sscanf(argv[i], "%d,%d", &p.x, &p.y) != 2)
            return 2;
        points.push_back(p);
    }
    // One rectangle that holds every point, read in one request.
    int left = points[0].x, top = points[0].y, right = left, bottom = top;
    for (const Point& p : points) {
        left = std::min(left, p.x);
        right = std::max(right, p.x);
        top = std::min(top, p.y);
        bottom = std::max(bottom, p.y);
    }
    const int screen = DefaultScreen(display);
    XShmSegmentInfo segment{};
    XImage* image = XShmCreateImage(display, DefaultVisual(display, screen), DefaultDepth(display, screen), ZPixmap,
                                    nullptr, &segment, unsigned(right - left + 1), unsigned(bottom - top + 1));
    segment.shmid = shmget(IPC_PRIVATE, size_t(image->bytes_per_line) * image->height, IPC_CREAT | 0600);
    segment.shmaddr = image->data = static_cast<char*>(shmat(segment.shmid, nullptr, 0));
    segment.readOnly = False;
    XShmAttach(display, &segment);
    XSync(display, False);
    shmctl(segment.shmid, IPC_RMID, nullptr);

    std::signal(SIGTERM, stop);
    std::signal(SIGINT, stop);
    FILE* out = std::fopen(argv[2], "w");
    if (!out)
        return 1;
    std::fprintf(out, "# clocks %lld %lld\n", nowNs(CLOCK_REALTIME), nowNs(CLOCK_MONOTONIC));
    std::vector<int> last(points.size(), -1), luma(points.size());
    std::vector<long long> gaps;
    long long previous = 0, due = nowNs(CLOCK_MONOTONIC);
    while (!stopping) {
        const long long before = nowNs(CLOCK_MONOTONIC);
        XShmGetImage(display, RootWindow(display, screen), image, left, top, AllPlanes);
        // The pixels are as the server found them while it served the request.
        const long long at = (before + nowNs(CLOCK_MONOTONIC)) / 2;
        if (previous)
            gaps.push_back(at - previous);
        previous = at;
        bool changed = false;
        for (size_t i = 0; i < points.size(); ++i) {
            const unsigned long pixel = XGetPixel(image, points[i].x - left, points[i].y - top);
            const int r = int((pixel >> 16) & 0xff), g = int((pixel >> 8) & 0xff), b = int(pixel & 0xff);
            luma[i] = (77 * r + 150 * g + 29 * b) >> 8;
            changed |= luma[i] != last[i];
        }
        if (changed) {
            std::fprintf(out, "%lld", at);
            for (int value : luma)
                std::fprintf(out, " %d", value);
            std::fprintf(out, "\n");
            last = luma;
        }
        due += intervalNs;
        const long long now = nowNs(CLOCK_MONOTONIC);
        if (due < now)
            due = now;  // late: no burst of readings to catch up
        const timespec wake{time_t(due / 1000000000LL), long(due % 1000000000LL)};
        clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &wake, nullptr);
    }
    std::sort(gaps.begin(), gaps.end());
    if (!gaps.empty())
        std::fprintf(out, "# readings %zu, interval median %.2f ms, p99 %.2f ms, longest %.2f ms\n", gaps.size() + 1,
                     gaps[gaps.size() / 2] / 1e6, gaps[gaps.size() * 99 / 100] / 1e6, gaps.back() / 1e6);
    std::fclose(out);
    XShmDetach(display, &segment);
    shmdt(segment.shmaddr);
    XCloseDisplay(display);
    return 0;
}
