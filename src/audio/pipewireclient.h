#pragma once

#include <pipewire/pipewire.h>

// A connection to the PipeWire server: the client library's own thread for
// its events, and a context whose data thread, where streams that ask for it
// get their process callbacks, is real-time wherever the system allows.
// Streams are made on its connection with the loop locked.
class PipeWireClient {
public:
    PipeWireClient();
    ~PipeWireClient();
    PipeWireClient(const PipeWireClient&) = delete;
    PipeWireClient& operator=(const PipeWireClient&) = delete;

    // False, at once, when no PipeWire server answers. The threads are
    // named: the loop's after its events, the data thread after the work
    // its callbacks do.
    bool open(const char* threadName, const char* dataThreadName);
    // Whether a PipeWire server's socket is where the client library would
    // look for it: a cheap test before the costlier open().
    static bool serverListens();
    // Destroys `stream` (when given) first, with the loop locked.
    void close(pw_stream* stream = nullptr);
    bool isOpen() const { return core != nullptr; }
    pw_core* connection() const { return core; }

    void lock() { pw_thread_loop_lock(loop); }
    void unlock() { pw_thread_loop_unlock(loop); }

private:
    pw_thread_loop* loop = nullptr;
    pw_core* core = nullptr;
    pw_context* context = nullptr;
};
