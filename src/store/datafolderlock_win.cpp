// The lock on Windows: the file held open without shared writing.
#include "datafolderlock.h"

#ifdef Q_OS_WIN

#include <QDir>
#include <QFileInfo>

#include <windows.h>

#include "datafolderlock_p.h"

DataFolderLock::~DataFolderLock()
{
    if (handle != -1)
        CloseHandle(reinterpret_cast<HANDLE>(handle));
}

namespace {

// Only a holder that opened the file for writing lets it be read, and that
// holder wrote its id unless the file was too large to be its own.
qint64 holderOf(const std::wstring& name)
{
    const HANDLE file = CreateFileW(name.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                    nullptr, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return 0;
    LARGE_INTEGER size;
    char bytes[LockFile::ProcessIdBytes];
    DWORD read = 0;
    const bool ok = GetFileSizeEx(file, &size) && size.QuadPart <= LockFile::MaxSize
        && ReadFile(file, bytes, sizeof bytes, &read, nullptr);
    CloseHandle(file);
    return ok ? LockFile::processIdIn(QByteArray(bytes, int(read))) : 0;
}

HANDLE openLockFile(const std::wstring& name, DWORD access, DWORD share, DWORD creation)
{
    // A link is opened as itself, never followed.
    return CreateFileW(name.c_str(), access, share, nullptr, creation,
                       FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
}

} // namespace

// A lock file that could not be made at the start is claimed now; one held
// through a reading handle stays as it is (shared with nobody, so its id is
// read by nobody).
bool DataFolderLock::completeClaim()
{
    if (handle == -1)
        claim();
    return idWritten;
}

DataFolderLock::Claim DataFolderLock::claim()
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    const std::wstring name = QDir::toNativeSeparators(path).toStdWString();
    // Open without shared writing for the whole run: a second start's open
    // fails at once, and the holder's process id stays readable.
    HANDLE file = openLockFile(name, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, OPEN_ALWAYS);
    DWORD error = file == INVALID_HANDLE_VALUE ? GetLastError() : ERROR_SUCCESS;
    const bool writable = file != INVALID_HANDLE_VALUE;
    // A lock is held through a file open for reading as well: one that an
    // earlier run of another user left, or on a disk that became read-only.
    // Shared with nobody, since a second start opening it the same way
    // would otherwise share it; nobody reads the id it could not write.
    if (!writable && (error == ERROR_ACCESS_DENIED || error == ERROR_WRITE_PROTECT)
        && QFileInfo::exists(path)) {
        file = openLockFile(name, GENERIC_READ, 0, OPEN_EXISTING);
        error = file == INVALID_HANDLE_VALUE ? GetLastError() : ERROR_SUCCESS;
    }
    if (file == INVALID_HANDLE_VALUE) {
        if (error == ERROR_SHARING_VIOLATION) {
            holderPid = holderOf(name);
            return Claim::InUse;
        }
        const QFileInfo info(path);
        if (info.isDir())
            return fail(LockFile::IsAFolder);
        if (info.exists() || info.isSymLink())
            return fail(LockFile::cannotBeOpened(qt_error_string(int(error))));
        return unavailable(qt_error_string(int(error)));
    }
    BY_HANDLE_FILE_INFORMATION about;
    const bool plain = GetFileType(file) == FILE_TYPE_DISK && GetFileInformationByHandle(file, &about)
        && !(about.dwFileAttributes & (FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY));
    if (!plain || about.nNumberOfLinks > 1) {
        CloseHandle(file);
        return fail(plain ? LockFile::IsAHardLink : LockFile::IsNotAPlainFile);
    }
    handle = reinterpret_cast<qintptr>(file);
    const qint64 size = (qint64(about.nFileSizeHigh) << 32) | about.nFileSizeLow;
    const QByteArray line = LockFile::processIdLine();
    DWORD written = 0;
    return held(writable && size <= LockFile::MaxSize
                && WriteFile(file, line.constData(), DWORD(line.size()), &written, nullptr)
                && written == DWORD(line.size()) && SetEndOfFile(file));
}

#endif
