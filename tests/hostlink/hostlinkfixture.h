#pragma once

#include <QSignalSpy>

#include "hostlink/hostlink.h"

// A host link with the status texts it reports as the status line shows
// them (a repeat of the same text changes nothing), every text the host sent
// and every address a host accepted.
struct Link {
    QStringList statuses;  // outlive the link, which reports while it closes
    QStringList texts;
    QStringList accepted;
    HostLink host;
    QSignalSpy connectionChanges{&host, &HostLink::connectedChanged};

    Link()
    {
        QObject::connect(&host, &HostLink::statusChanged, &host, [this](const QString& text) {
            if (statuses.isEmpty() || statuses.last() != text)
                statuses << text;
        });
        QObject::connect(&host, &HostLink::textReceived, &host, [this](const QString& text) { texts << text; });
        QObject::connect(&host, &HostLink::hostAccepted, &host,
                         [this](const QString& address) { accepted << address; });
    }

    QString status() const { return statuses.isEmpty() ? QString() : statuses.last(); }
};
