#include "dataclaim.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QString>
#include <QTimer>

#include "store/datafolderlock.h"
#include "store/jsonfile.h"
#include "store/writablewatch.h"

namespace {

// Why this copy does not start: a running copy holds the folder, or its lock
// file is in a state that the operator must clear.
QString refusal(const DataFolderLock& lock, DataFolderLock::Claim claim, const QString& dataFolder)
{
    const QString name = QApplication::applicationDisplayName();
    const QString folder = QDir::toNativeSeparators(dataFolder);
    const QString closes = QStringLiteral("This copy closes without loading or changing anything.");
    if (claim == DataFolderLock::Claim::InUse) {
        const QString holder = lock.holderProcessId() > 0
            ? QStringLiteral(" (process %1)").arg(lock.holderProcessId())
            : QString();
        return QStringLiteral("%1 is already running on the data folder %2%3. %4").arg(name, folder, holder, closes);
    }
    const QString file = QDir::toNativeSeparators(lock.fileName());
    return QStringLiteral("%1 cannot claim the data folder %2: its lock file %3 %4. "
                          "When no copy of the program runs on this folder, remove that file and start again. %5")
        .arg(name, folder, file, lock.problem(), closes);
}

} // namespace

bool claimDataFolder(DataFolderLock& lock, const QString& dataFolder)
{
    const DataFolderLock::Claim claim = lock.claim();
    if (claim == DataFolderLock::Claim::Held) {
        // No other copy can be saving now.
        removeInterruptedWrites(QFileInfo(lock.fileName()).absolutePath());
        return true;
    }
    if (claim == DataFolderLock::Claim::Unavailable)
        return true;

    const QString text = refusal(lock, claim, dataFolder);
    qCritical().noquote() << text;
    // Shown under the application's own event loop, not a dialog's: a
    // termination request (quit) acts only while that loop runs, and then
    // closes the message as its button does.
    QMessageBox message(QMessageBox::Critical, QApplication::applicationDisplayName(), text, QMessageBox::Ok);
    QObject::connect(&message, &QMessageBox::finished, qApp, &QCoreApplication::quit);
    message.show();
    QApplication::exec();
    return false;
}

std::unique_ptr<WritableWatch> completeClaimWhenWritable(DataFolderLock& lock)
{
    if (lock.hasWrittenId())
        return nullptr;
    // SaveData's own folder while SaveData itself is missing.
    const QString saveData = QFileInfo(lock.fileName()).absolutePath();
    const QString watched = QFileInfo::exists(saveData) ? saveData : QFileInfo(saveData).absolutePath();
    auto watch = std::make_unique<WritableWatch>(watched, false, std::chrono::seconds(1));
    // Tried again each second while the folder can be written: the lock file
    // itself may be mended a moment after its folder.
    auto* retry = new QTimer(watch.get());
    retry->setInterval(std::chrono::seconds(1));
    const auto tryComplete = [&lock, retry] {
        if (!lock.completeClaim())
            return;
        retry->stop();
        qInfo() << "the lock file" << lock.fileName() << "now names this run";
    };
    QObject::connect(retry, &QTimer::timeout, watch.get(), tryComplete);
    QObject::connect(watch.get(), &WritableWatch::changed, watch.get(), [retry, tryComplete](bool writable) {
        if (!writable) {
            retry->stop();
            return;
        }
        retry->start();
        tryComplete();
    });
    return watch;
}
