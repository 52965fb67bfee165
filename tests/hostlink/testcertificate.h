#pragma once

#include <QFile>
#include <QProcess>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QTemporaryDir>

#include "testtime.h"

// A certificate for 127.0.0.1, made for the run with the openssl command,
// and a server's TLS configuration that presents it.
struct TestCertificate {
    // Holds the generated PEM files, which are removed together with this object.
    QTemporaryDir dir;
    QSslCertificate certificate;
    QSslKey key;

    // False when it could not be made.
    bool make()
    {
        QProcess openssl;
        openssl.setWorkingDirectory(dir.path());
        openssl.start(QStringLiteral("openssl"),
                      {"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1",
                       "-nodes", "-keyout", "key.pem", "-out", "cert.pem", "-days", "1",
                       "-subj", "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1"});
        // A failed start, a timeout or a nonzero exit code all count as failure.
        if (!openssl.waitForFinished(TestTime::ceiling()) || openssl.exitCode() != 0)
            return false;
        const QList<QSslCertificate> certificates = QSslCertificate::fromPath(dir.filePath(QStringLiteral("cert.pem")));
        if (certificates.size() != 1)
            return false;
        certificate = certificates.first();
        QFile keyFile(dir.filePath(QStringLiteral("key.pem")));
        if (!keyFile.open(QIODevice::ReadOnly))
            return false;
        key = QSslKey(&keyFile, QSsl::Ec);
        return !key.isNull();
    }

    QSslConfiguration serverConfiguration() const
    {
        QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
        configuration.setLocalCertificate(certificate);
        configuration.setPrivateKey(key);
        // The server asks nothing of the client.
        configuration.setPeerVerifyMode(QSslSocket::VerifyNone);
        return configuration;
    }
};

// Trusts a certificate for the sockets created while it lives, and only then.
class TrustedCertificate {
public:
    explicit TrustedCertificate(const QSslCertificate& certificate)
        : previous(QSslConfiguration::defaultConfiguration())
    {
        QSslConfiguration configuration = previous;
        configuration.addCaCertificate(certificate);
        QSslConfiguration::setDefaultConfiguration(configuration);
    }
    ~TrustedCertificate() { QSslConfiguration::setDefaultConfiguration(previous); }

private:
    const QSslConfiguration previous;
};
