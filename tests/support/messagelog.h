#pragma once

#include <QList>
#include <QMutex>
#include <QStringList>
#include <QtGlobal>

// The messages of one kind (warnings, say) logged from any thread while it
// lives, each passed on as well. A message from another thread may come
// while the log is being destroyed: which log is active is read and changed
// under one lock only, so such a message goes to the log whole or not at all.
class MessageLog {
public:
    explicit MessageLog(QtMsgType lowest = QtWarningMsg)
        : lowest(lowest)
    {
        QMutexLocker lock(&mutex);
        active = this;
        previous = qInstallMessageHandler(&MessageLog::handle);
    }
    ~MessageLog()
    {
        QMutexLocker lock(&mutex);
        qInstallMessageHandler(previous);
        active = nullptr;
    }
    QStringList lines() const
    {
        QMutexLocker lock(&mutex);
        return kept;
    }
    // How many lines contain `part`.
    int count(const QString& part) const { return int(lines().filter(part).size()); }

private:
    // Qt's types are not in order of weight: debug, warning, critical, fatal, info.
    static int weight(QtMsgType type) { return type == QtInfoMsg ? 1 : type == QtDebugMsg ? 0 : int(type) + 1; }

    static void handle(QtMsgType type, const QMessageLogContext& context, const QString& text)
    {
        QtMessageHandler next = nullptr;
        {
            QMutexLocker lock(&mutex);
            if (active && weight(type) >= weight(active->lowest))
                active->kept.append(text);
            next = previous;
        }
        // Outside the lock: the next handler may log again.
        if (next)
            next(type, context, text);
    }

    static inline QMutex mutex;  // guards active, previous and every log's lines
    static inline MessageLog* active = nullptr;
    static inline QtMessageHandler previous = nullptr;
    const QtMsgType lowest;
    QStringList kept;
};
