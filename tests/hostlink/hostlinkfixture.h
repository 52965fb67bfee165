#pragma once

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

#include "hostlink/hostlink.h"

// A host link saving into a fresh folder, with the status texts it reports
// as the status line shows them (a repeat of the same text changes nothing)
// and every text the host sent.
struct Link {
    QTemporaryDir dir;
    QStringList statuses;  // outlive the link, which reports while it closes
    QStringList texts;
    HostLink host{dir.filePath(QStringLiteral("SaveData"))};
    QSignalSpy connectionChanges{&host, &HostLink::connectedChanged};

    Link()
    {
        QObject::connect(&host, &HostLink::statusChanged, &host, [this](const QString& text) {
            if (statuses.isEmpty() || statuses.last() != text)
                statuses << text;
        });
        QObject::connect(&host, &HostLink::textReceived, &host, [this](const QString& text) { texts << text; });
    }

    QString status() const { return statuses.isEmpty() ? QString() : statuses.last(); }

    QByteArray hostFile() const
    {
        QFile file(dir.filePath(QStringLiteral("SaveData/host.txt")));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<none>");
    }
};
