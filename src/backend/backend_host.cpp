// The host link as the operator uses it: the remembered host, the answer
// sounds' messages, and a player's call that plays "P1". The link itself
// (connection, handshake, frames) is the HostLink object.
#include "samplerbackend.h"

#include "backendconstants.h"
#include "hostlink/hostprotocol.h"
#include "store/hostfile.h"

void SamplerBackend::connectHostLink()
{
    connect(&hostLink, &HostLink::statusChanged, this, &SamplerBackend::setStatus);
    connect(&hostLink, &HostLink::connectedChanged, this, &SamplerBackend::connectionChanged);
    connect(&hostLink, &HostLink::textReceived, this, &SamplerBackend::handleHostText);
    // The next start offers the last host that accepted.
    connect(&hostLink, &HostLink::hostAccepted, this,
            [this](const QString& address) { saveHostText(layout.saveData(), address); });
}

bool SamplerBackend::isConnected() const
{
    return hostLink.isConnected();
}

void SamplerBackend::connectHost(const QString& host)
{
    const QString text = host.trimmed();
    // Reported also when unchanged: connecting confirms the address shown.
    if (!text.isEmpty()) {
        savedHost = text;
        emit savedHostChanged();
    }
    hostLink.connectTo(text);
}

void SamplerBackend::disconnectHost()
{
    hostLink.disconnectFromHost();
}

void SamplerBackend::sendHostMessage(const QString& message)
{
    if (!hostLink.sendText(message)) {
        setStatus(QStringLiteral("Host is not connected. Message not sent: ") + message);
        return;
    }
    setStatus(QStringLiteral("Sent to host: ") + message);
}

void SamplerBackend::handleHostText(const QString& text)
{
    if (HostProtocol::isPlayerMessage(text)) {
        setStatus(QStringLiteral("Received from host: ") + text + QStringLiteral(". Playing P1."));
        // "P1" plays in edit mode too: a player message never opens a dialog.
        playback.start(fixedSamplesModel(), FixedSample::P1);
        return;
    }
    setStatus(QStringLiteral("Received from host: ") + text);
}
