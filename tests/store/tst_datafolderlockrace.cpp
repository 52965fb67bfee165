// Exactly one holder, however many starts race for one data folder: several
// processes are released at one instant to claim the same folder, round
// after round, and every round exactly one of them must hold it.
//
// The operating system's lock call is slowed down here (this executable's
// own flock, which the library's calls reach too) for a start that opened
// the lock file to hold it, for reading and writing: that holds open the
// moment between the file being there and being locked, where a start that
// took the file for a dead run's and removed it (opening it for writing
// only) used to get a lock of its own.
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>

#include <dlfcn.h>
#include <fcntl.h>
#include <pthread.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <optional>

#include "store/datafolderlock.h"

namespace {

// How long each lock call waits first, in microseconds.
int lockCallDelayUs = 0;

int fromEnvironment(const char* name, int fallback)
{
    bool ok = false;
    const int value = qEnvironmentVariableIntValue(name, &ok);
    return ok && value >= 0 ? value : fallback;
}

// What the racing processes share: a barrier that releases them all at once,
// and what each claimed in the round.
struct Race {
    pthread_barrier_t barrier;
    int held[16];
};

} // namespace

namespace {

bool heldForReadingAndWriting(int fd)
{
    if ((fcntl(fd, F_GETFL) & O_ACCMODE) != O_RDWR)
        return false;
    char target[4096];
    const ssize_t length = readlink(QByteArray("/proc/self/fd/" + QByteArray::number(fd)).constData(), target,
                                    sizeof target);
    return length > 0 && QByteArray(target, int(length)).endsWith("/instance.lock");
}

} // namespace

extern "C" int flock(int fd, int operation)
{
    using Call = int (*)(int, int);
    static const Call real = reinterpret_cast<Call>(dlsym(RTLD_NEXT, "flock"));
    if ((operation & LOCK_EX) && lockCallDelayUs > 0 && heldForReadingAndWriting(fd))
        usleep(useconds_t(lockCallDelayUs));
    return real(fd, operation);
}

class TestDataFolderLockRace : public QObject {
    Q_OBJECT
private slots:
    void oneHolderAmongCopiesReleasedAtOnce()
    {
        const int rounds = fromEnvironment("LOCK_RACE_ROUNDS", 2000);
        const int copies = qBound(2, fromEnvironment("LOCK_RACE_COPIES", 4), 16);
        lockCallDelayUs = fromEnvironment("LOCK_RACE_DELAY_US", 1000);
        QTemporaryDir dir;
        const QString saveData = dir.filePath(QStringLiteral("SaveData"));

        auto* race = static_cast<Race*>(
            mmap(nullptr, sizeof(Race), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0));
        QVERIFY(race != MAP_FAILED);
        pthread_barrierattr_t shared;
        pthread_barrierattr_init(&shared);
        pthread_barrierattr_setpshared(&shared, PTHREAD_PROCESS_SHARED);
        pthread_barrier_init(&race->barrier, &shared, unsigned(copies + 1));

        // Each round: released together, claim, wait until all have claimed
        // and been counted, release, wait until all have released.
        QList<pid_t> workers;
        for (int copy = 0; copy < copies; ++copy) {
            const pid_t pid = fork();
            QVERIFY(pid >= 0);
            if (pid == 0) {
                for (int round = 0; round < rounds; ++round) {
                    std::optional<DataFolderLock> lock(std::in_place, saveData);
                    pthread_barrier_wait(&race->barrier);
                    race->held[copy] = lock->claim() == DataFolderLock::Claim::Held ? 1 : 0;
                    pthread_barrier_wait(&race->barrier);
                    lock.reset();
                    pthread_barrier_wait(&race->barrier);
                }
                _exit(0);
            }
            workers.append(pid);
        }

        QElapsedTimer clock;
        clock.start();
        int twoOrMore = 0;
        int none = 0;
        for (int round = 0; round < rounds; ++round) {
            pthread_barrier_wait(&race->barrier);
            pthread_barrier_wait(&race->barrier);
            int holders = 0;
            for (int copy = 0; copy < copies; ++copy)
                holders += race->held[copy];
            twoOrMore += holders > 1 ? 1 : 0;
            none += holders == 0 ? 1 : 0;
            pthread_barrier_wait(&race->barrier);
        }
        for (const pid_t pid : std::as_const(workers)) {
            int status = 0;
            waitpid(pid, &status, 0);
            QVERIFY(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        }
        munmap(race, sizeof(Race));

        qInfo("%d rounds of %d copies (lock call delayed %d us) in %lld ms: two or more holders in %d, none in %d",
              rounds, copies, lockCallDelayUs, clock.elapsed(), twoOrMore, none);
        QCOMPARE(twoOrMore, 0);
        QCOMPARE(none, 0);
    }
};

QTEST_APPLESS_MAIN(TestDataFolderLockRace)
#include "tst_datafolderlockrace.moc"
