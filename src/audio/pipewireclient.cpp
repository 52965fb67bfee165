#include "pipewireclient.h"

#include <QByteArray>
#include <QDir>
#include <QFileInfo>
#include <mutex>

#include "threadname.h"

namespace {

// Run on the context's data thread, which the client library starts
// unnamed: it would carry the name of the thread that opened the client.
int nameDataThread(spa_loop*, bool, uint32_t, const void*, size_t, void* name)
{
    nameThisThread(static_cast<const char*>(name));
    return 0;
}

} // namespace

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

bool PipeWireClient::open(const char* threadName, const char* dataThreadName)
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
    // Queued, not waited for: the data thread takes it at its next wakeup.
    pw_data_loop_invoke(pw_context_get_data_loop(context), nameDataThread, SPA_ID_INVALID, nullptr, 0, false,
                        const_cast<char*>(dataThreadName));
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
