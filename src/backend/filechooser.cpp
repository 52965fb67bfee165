/*
 * Passes each request straight to QFileDialog's static open calls; a cancelled dialog gives an
 * empty name or list.
 */
#include "filechooser.h"

#include <QFileDialog>

QString NativeFileChooser::openFile(const QString& title, const QString& filter)
{
    return QFileDialog::getOpenFileName(nullptr, title, QString(), filter);
}

QStringList NativeFileChooser::openFiles(const QString& title, const QString& filter)
{
    return QFileDialog::getOpenFileNames(nullptr, title, QString(), filter);
}
