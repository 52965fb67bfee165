#pragma once

#include <QList>
#include <QMutex>
#include <QStringList>
#include <QtGlobal>

// The messages of one kind (warnings, say) logged from any thread while it
// lives, each passed on as well.
class MessageLog {
public:
    explicit MessageLog(QtMsgType lowest = QtWarningMsg)
        : lowest(lowest)
    {
        active = this;
        previous = qInstallMessageHandler(&MessageLog::handle);
    }
    ~MessageLog()
    {
        qInstallMessageHandler(previous);
        QMutexLocker lock(&mutex);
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
        if (active && weight(type) >= weight(active->lowest)) {
            QMutexLocker lock(&active->mutex);
            active->kept.append(text);
        }
        if (previous)
            previous(type, context, text);
    }

    static inline MessageLog* active = nullptr;
    static inline QtMessageHandler previous = nullptr;
    const QtMsgType lowest;
    mutable QMutex mutex;
    QStringList kept;
};
