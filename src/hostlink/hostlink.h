#pragma once

#include <QByteArray>
#include <QObject>
#include <QSslSocket>
#include <QString>
#include <QTimer>

#include "hostaddress.h"
#include "websocketframe.h"
#include "websocketreader.h"

// The link to the host device: a WebSocket client over one TCP (or TLS)
// connection, with the connect time limit, the opening handshake, bounded
// reading and writing, and the close handshake; destroyed while open, or
// once its upgrade request is out (the program's exit), it tells the host it
// goes away. Once a host accepts, hostAccepted names the address it was
// reached at, for the owner to remember. Everything the operator should read
// arrives as statusChanged; what the host says arrives as textReceived.
// Lives on, and is used from, one thread.
//
// Aborting or closing the socket can run the disconnected handler before the
// call returns, so code after such a call re-reads the members.
class HostLink : public QObject {
    Q_OBJECT
public:
    explicit HostLink(QObject* parent = nullptr);
    ~HostLink() override;

    // Connects to the host the operator typed, dropping any link before.
    void connectTo(const QString& text);
    void disconnectFromHost();
    // Sends a text message; false when the link is not open.
    bool sendText(const QString& text);
    bool isConnected() const;

signals:
    void statusChanged(const QString& text);
    void textReceived(const QString& text);
    void connectedChanged();
    // Before the acceptance is reported on statusChanged.
    void hostAccepted(const QString& address);

private:
    // The connection.
    void handleTimeout();
    void handleConnected();
    void handleDisconnected();
    void forgetSession();
    void handleError();
    void closeGracefully();
    bool isSettingUp() const;

    // The WebSocket protocol over the connection.
    void sendHandshake(const QUrl& url);
    void handleReadyRead();
    void takeInput();
    bool takeHandshakeReply();
    void rejectHandshake();
    bool handleEvent(const WebSocketReader::Event& event);
    void sendFrame(WebSocket::Opcode opcode, const QByteArray& payload);
    void sendGoingAway();
    void answerPing(const QByteArray& payload);
    void sendWaitingPong();

    QSslSocket socket;
    QTimer timeoutTimer;          // the connect time limit, for each answer the host owes
    QTimer closeTimer;            // bounds a close the peer never completes
    QTimer drainTimer;            // takes the rest of a burst on the next turn
    HostAddress address;          // what connectTo connected to
    WebSocketReader reader;       // message in progress and limits
    QByteArray buffer;            // received, not yet taken
    QByteArray requestKey;        // Sec-WebSocket-Key of the upgrade request
    QString pendingStatus;        // what the disconnection is to report
    bool requestSent = false;     // the upgrade request is out on this connection
    bool ready = false;           // the host accepted the upgrade
    bool closing = false;         // close frame sent, awaiting the peer's
    QByteArray waitingPong;       // the latest ping's payload while output waits
    bool pongWaits = false;
};
