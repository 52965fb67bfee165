// The host link as the rest of the backend sees it.
#include "samplerbackend.h"

void SamplerBackend::sendHostMessage(const QString& message)
{
    if (!isConnected()) {
        setStatus(QStringLiteral("Host is not connected. Message not sent: ") + message);
        return;
    }
}
