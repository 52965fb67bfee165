#include "hostaddress.h"

HostAddress parseHostAddress(const QString& text)
{
    HostAddress address;
    address.text = text;
    address.url = QUrl(text.contains(QLatin1String("://")) ? text : QLatin1String("ws://") + text,
                       QUrl::TolerantMode);
    // An unparsable port leaves the URL invalid while host() still answers.
    address.host = address.url.isValid() ? address.url.host(QUrl::FullyDecoded) : QString();
    if (address.host.isEmpty())
        return address;

    const QString scheme = address.url.scheme();
    if (scheme != QLatin1String("ws") && scheme != QLatin1String("wss")) {
        address.problem = HostAddress::Problem::Scheme;
        return address;
    }
    // Credentials would travel in the clear and have no use on this link.
    const int port = address.url.port();
    if (!address.url.userInfo().isEmpty() || port == 0)
        return address;

    address.port = port > 0 ? quint16(port) : HostDefaultPort;
    address.secure = scheme == QLatin1String("wss");
    address.problem = HostAddress::Problem::None;
    return address;
}

QString hostForHeader(const QString& host)
{
    return host.contains(QLatin1Char(':')) ? QLatin1Char('[') + host + QLatin1Char(']') : host;
}
