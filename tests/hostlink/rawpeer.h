#pragma once

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QPointer>
#include <QSslConfiguration>
#include <QSslSocket>
#include <QTcpServer>
#include <QTcpSocket>

#include "hostframes.h"
#include "testtime.h"

// A scripted host on a loopback address: accepts one connection, records
// every byte the client sends and writes whatever bytes a test crafts. It
// decodes the client's frames on its own, independently of the link's code.
// Given a TLS configuration it speaks TLS, and what it records and writes is
// what the encryption carries.
class RawPeer {
public:
    struct Frame {
        quint8 firstByte = 0;
        bool masked = false;
        QByteArray payload;  // unmasked
        quint8 opcode() const { return firstByte & 0x0F; }
    };

    explicit RawPeer(const QHostAddress& address = QHostAddress::LocalHost, const QSslConfiguration& tls = {})
    {
        server.tls = tls;
        server.listen(address, 0);
        QObject::connect(&server, &QTcpServer::newConnection, &server, [this] {
            QTcpSocket* next = server.nextPendingConnection();
            if (socket) {
                next->abort();
                return;
            }
            socket = next;
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [this] {
                if (reading)
                    received += socket->readAll();
            });
            QObject::connect(socket, &QTcpSocket::disconnected, socket, [this] { closed = true; });
        });
    }

    bool isListening() const { return server.isListening(); }
    quint16 port() const { return server.serverPort(); }
    bool hasConnection() const { return socket; }

    // The upgrade request, once it has arrived whole.
    QByteArray request() const
    {
        const qsizetype end = received.indexOf("\r\n\r\n");
        return end < 0 ? QByteArray() : received.left(end + 4);
    }

    QByteArray key() const
    {
        for (const QByteArray& line : request().split('\n')) {
            if (line.startsWith("Sec-WebSocket-Key: "))
                return line.mid(19).trimmed();
        }
        return {};
    }

    QByteArray acceptValue() const
    {
        return QCryptographicHash::hash(key() + "258EAFA5-E914-47DA-95CA-C5AB0DC85B11",
                                        QCryptographicHash::Sha1)
            .toBase64();
    }

    // A reply with "%ACCEPT%" standing for the right accept value.
    void reply(QByteArray bytes)
    {
        write(bytes.replace("%ACCEPT%", acceptValue()));
    }

    void acceptUpgrade(const QByteArray& behind = {})
    {
        reply("HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
              "Sec-WebSocket-Accept: %ACCEPT%\r\n\r\n" + behind);
    }

    void write(const QByteArray& bytes)
    {
        if (socket)
            socket->write(bytes);
    }

    // Hands what was written to the system now: the client has it whether or
    // not its event loop runs.
    void flush()
    {
        if (socket)
            socket->flush();
    }

    // Reads nothing more: what the client sends waits in the kernel and then
    // in the client.
    void stopReading()
    {
        reading = false;
        if (socket)
            socket->setReadBufferSize(1024);
    }

    // Writes without holding more than a little here: the bytes wait until
    // the client takes them.
    bool writeSteadily(const QByteArray& bytes, int timeoutMs = TestTime::ceiling())
    {
        constexpr qsizetype Chunk = 64 * 1024;
        QElapsedTimer clock;
        clock.start();
        for (qsizetype at = 0; socket && at < bytes.size(); at += Chunk) {
            socket->write(bytes.mid(at, Chunk));
            while (socket && socket->bytesToWrite() > Chunk) {
                if (clock.elapsed() > timeoutMs)
                    return false;
                QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            }
        }
        return socket;
    }

    void close()
    {
        if (socket)
            socket->close();
    }

    // The client's frames after the request, complete ones only.
    QList<Frame> frames() const
    {
        QList<Frame> result;
        QByteArray rest = received.mid(request().size());
        while (rest.size() >= 2) {
            Frame frame;
            frame.firstByte = quint8(rest[0]);
            frame.masked = quint8(rest[1]) & 0x80;
            quint64 length = quint8(rest[1]) & 0x7F;
            int at = 2;
            const int extra = length == 126 ? 2 : length == 127 ? 8 : 0;
            if (rest.size() < at + extra + 4)
                break;
            if (extra > 0) {
                length = 0;
                for (int i = 0; i < extra; ++i)
                    length = (length << 8) | quint8(rest[at + i]);
                at += extra;
            }
            const QByteArray key = frame.masked ? rest.mid(at, 4) : QByteArray(4, '\0');
            at += frame.masked ? 4 : 0;
            if (quint64(rest.size() - at) < length)
                break;
            frame.payload = rest.mid(at, qsizetype(length));
            for (qsizetype i = 0; i < frame.payload.size(); ++i)
                frame.payload[i] = char(frame.payload[i] ^ key[i % 4]);
            result.append(frame);
            rest.remove(0, at + qsizetype(length));
        }
        return result;
    }

    QStringList texts() const
    {
        QStringList result;
        for (const Frame& frame : frames()) {
            if (frame.opcode() == 0x1)
                result << QString::fromUtf8(frame.payload);
        }
        return result;
    }

    QByteArray received;
    bool closed = false;
    bool reading = true;

private:
    // Accepts TLS connections when given a configuration.
    struct Server : QTcpServer {
        QSslConfiguration tls;
        void incomingConnection(qintptr descriptor) override
        {
            if (tls.isNull()) {
                QTcpServer::incomingConnection(descriptor);
                return;
            }
            auto* encrypted = new QSslSocket(this);
            if (!encrypted->setSocketDescriptor(descriptor)) {
                delete encrypted;
                return;
            }
            encrypted->setSslConfiguration(tls);
            encrypted->startServerEncryption();
            addPendingConnection(encrypted);
        }
    };

    Server server;
    QPointer<QTcpSocket> socket;
};
