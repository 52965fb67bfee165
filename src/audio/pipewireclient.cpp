#include "pipewireclient.h"

#include <QByteArray>
#include <QDir>
#include <QFileInfo>
#include <mutex>

PipeWireClient::PipeWireClient()
{
    static std::once_flag initialised;
    std::call_once(initialised, [] { pw_init(nullptr, nullptr); });
}

PipeWireClient::~PipeWireClient()
{
    close();
}

// The socket as the client library finds it: PIPEWIRE_REMOTE, a name below
// the runtime folder or a path, "pipewire-0" by default.
bool PipeWireClient::serverListens()
{
    QByteArray name = qgetenv("PIPEWIRE_REMOTE");
    if (name.isEmpty())
        name = "pipewire-0";
    if (QDir::isAbsolutePath(QString::fromLocal8Bit(name)))
        return QFileInfo::exists(QString::fromLocal8Bit(name));
    for (const char* variable : {"PIPEWIRE_RUNTIME_DIR", "XDG_RUNTIME_DIR"}) {
        const QByteArray folder = qgetenv(variable);
        if (!folder.isEmpty())
            return QFileInfo::exists(QString::fromLocal8Bit(folder + '/' + name));
    }
    return false;
}

bool PipeWireClient::open(const char* threadName)
{
    close();
    if (!serverListens())
        return false;
    loop = pw_thread_loop_new(threadName, nullptr);
    if (!loop)
        return false;
    // The configuration that loads the real-time module for the data thread.
    context = pw_context_new(pw_thread_loop_get_loop(loop),
                             pw_properties_new(PW_KEY_CONFIG_NAME, "client-rt.conf", nullptr), 0);
    if (!context || pw_thread_loop_start(loop) < 0) {
        close();
        return false;
    }
    lock();
    core = pw_context_connect(context, nullptr, 0);
    unlock();
    if (!core) {
        close();
        return false;
    }
    return true;
}

void PipeWireClient::close(pw_stream* stream)
{
    if (loop) {
        lock();
        if (stream)
            pw_stream_destroy(stream);  // waits for the data thread to leave it
        if (core)
            pw_core_disconnect(core);
        unlock();
        pw_thread_loop_stop(loop);
    }
    if (context)
        pw_context_destroy(context);
    if (loop)
        pw_thread_loop_destroy(loop);
    core = nullptr;
    context = nullptr;
    loop = nullptr;
}
