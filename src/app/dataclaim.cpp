#include "dataclaim.h"

#include <QApplication>
#include <QDir>
#include <QMessageBox>
#include <QString>

#include "store/datafolderlock.h"

bool claimDataFolder(DataFolderLock& lock, const QString& dataFolder)
{
    if (lock.claim() != DataFolderLock::Claim::InUse)
        return true;

    const QString name = QApplication::applicationDisplayName();
    const QString text = QStringLiteral("%1 is already running on the data folder %2 (process %3). "
                                        "This copy closes without loading or changing anything.")
                             .arg(name, QDir::toNativeSeparators(dataFolder))
                             .arg(lock.holderProcessId());
    qCritical().noquote() << text;
    // Shown under the application's own event loop, not a dialog's: a
    // termination request (quit) acts only while that loop runs, and then
    // closes the message as its button does.
    QMessageBox message(QMessageBox::Critical, name, text, QMessageBox::Ok);
    QObject::connect(&message, &QMessageBox::finished, qApp, &QCoreApplication::quit);
    message.show();
    QApplication::exec();
    return false;
}
