#pragma once

#include <QFile>
#include <QString>

#ifdef Q_OS_LINUX
#include <sys/mount.h>
#endif

// A folder made read-only where the test runs as root, whom permission bits
// do not stop: the folder is bound onto itself and the binding remounted
// read-only. Call SmallDisk::enterPrivateMounts() first thing in main(), so
// that the mount is the test process's alone and vanishes with it.
class ReadOnlyMount {
public:
    explicit ReadOnlyMount(const QString& folder) : path(QFile::encodeName(folder))
    {
#ifdef Q_OS_LINUX
        bound = mount(path.constData(), path.constData(), nullptr, MS_BIND, nullptr) == 0;
        mounted = bound
            && mount(nullptr, path.constData(), nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY, nullptr) == 0;
#endif
    }

    ~ReadOnlyMount()
    {
#ifdef Q_OS_LINUX
        if (bound)
            umount2(path.constData(), MNT_DETACH);
#endif
    }

    ReadOnlyMount(const ReadOnlyMount&) = delete;
    ReadOnlyMount& operator=(const ReadOnlyMount&) = delete;

    bool isMounted() const { return mounted; }

private:
    QByteArray path;
    bool bound = false;
    bool mounted = false;
};
