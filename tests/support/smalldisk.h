#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#ifdef Q_OS_LINUX
#include <sched.h>
#include <sys/mount.h>
#endif

// A small filesystem of its own (tmpfs) that a test fills up, to meet
// "no space left on device" the way a full disk gives it.
//
// Mounting needs root. The mounts live in a mount namespace private to the
// test process, so they vanish with it, whatever way it ends: call
// enterPrivateMounts() first thing in main(), before any thread starts (a
// thread keeps the namespace it was started in).
class SmallDisk {
public:
    // False where the process may not have mounts of its own.
    static bool enterPrivateMounts()
    {
#ifdef Q_OS_LINUX
        return unshare(CLONE_NEWNS) == 0 && mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
#else
        return false;
#endif
    }

    // A tmpfs of `bytes` at a new folder; isMounted() tells whether it worked.
    explicit SmallDisk(qint64 bytes)
    {
#ifdef Q_OS_LINUX
        const QByteArray options = "size=" + QByteArray::number(bytes);
        mounted = folder.isValid()
            && mount("tmpfs", QFile::encodeName(folder.path()).constData(), "tmpfs", 0, options.constData()) == 0;
#else
        Q_UNUSED(bytes);
#endif
    }

    ~SmallDisk()
    {
#ifdef Q_OS_LINUX
        if (mounted)
            umount2(QFile::encodeName(folder.path()).constData(), MNT_DETACH);
#endif
    }

    bool isMounted() const { return mounted; }
    QString path() const { return folder.path(); }

    // Another writer takes every byte left: the filler grows until the
    // filesystem refuses more.
    void fill() const
    {
        QFile filler(QDir(folder.path()).filePath(QStringLiteral("filler")));
        if (!filler.open(QIODevice::Append | QIODevice::Unbuffered))
            return;
        const QByteArray block(4096, 'f');
        while (filler.write(block) == block.size()) {}
        while (filler.write(block.constData(), 1) == 1) {}
    }

    // Gives back `bytes` of the filler.
    void free(qint64 bytes) const
    {
        QFile filler(QDir(folder.path()).filePath(QStringLiteral("filler")));
        filler.resize(qMax<qint64>(0, filler.size() - bytes));
    }

private:
    QTemporaryDir folder;
    bool mounted = false;
};
