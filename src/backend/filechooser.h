#pragma once

#include <QString>
#include <QStringList>

// Where the backend's imports ask the operator for files. The default opens
// the platform's native dialogs; tests put a scripted chooser in its place.
class FileChooser {
public:
    virtual ~FileChooser() = default;
    virtual QString openFile(const QString& title, const QString& filter) = 0;
    virtual QStringList openFiles(const QString& title, const QString& filter) = 0;
};

// The native open-file dialogs: no parent window, no start folder, default options.
class NativeFileChooser : public FileChooser {
public:
    QString openFile(const QString& title, const QString& filter) override;
    QStringList openFiles(const QString& title, const QString& filter) override;
};
