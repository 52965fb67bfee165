#include "stills.h"

#include <QLoggingCategory>
#include <QQmlEngine>

namespace {

Q_LOGGING_CATEGORY(lcStills, "vantrelo.stills")

const QString Host = QStringLiteral("still");
const QString CoverPrefix = QStringLiteral("cover/");
const QString InsidePrefix = QStringLiteral("inside/");

} // namespace

Stills::Stills(QObject* parent)
    : QObject(parent)
{
}

Stills* Stills::create(QQmlEngine* qmlEngine, QJSEngine*)
{
    // Every address this singleton gives is the provider's, so the engine
    // has it before the first still is asked for.
    if (!qmlEngine->imageProvider(Host))
        qmlEngine->addImageProvider(Host, new StillProvider);
    return new Stills;
}

QUrl Stills::source(const QUrl& file, bool cover)
{
    if (!file.isLocalFile())
        return file;
    // The whole path percent-encoded, slashes too, so that no character of
    // a file name (#, ?, %) reads as part of the address.
    return QUrl(QStringLiteral("image://") + Host + QLatin1Char('/') + (cover ? CoverPrefix : InsidePrefix)
                + QString::fromLatin1(QUrl::toPercentEncoding(file.toLocalFile())));
}

bool Stills::parseId(const QString& id, QString* path, StillDecoding::Fit* fit)
{
    const bool cover = id.startsWith(CoverPrefix);
    if (!cover && !id.startsWith(InsidePrefix))
        return false;
    // Qt hands the id over with some of its escapes decoded; decoding the
    // rest leaves the path as it was given.
    const QString encoded = id.mid((cover ? CoverPrefix : InsidePrefix).size());
    *path = QUrl::fromPercentEncoding(encoded.toUtf8());
    *fit = cover ? StillDecoding::Fit::Cover : StillDecoding::Fit::Inside;
    return !path->isEmpty();
}

StillProvider::StillProvider()
    : QQuickImageProvider(QQuickImageProvider::Image, QQmlImageProviderBase::ForceAsynchronousImageLoading)
{
}

QImage StillProvider::requestImage(const QString& id, QSize* size, const QSize& requestedSize)
{
    QString path;
    StillDecoding::Fit fit = StillDecoding::Fit::Inside;
    if (!Stills::parseId(id, &path, &fit)) {
        qCWarning(lcStills).noquote() << "no still is named by the image address" << id;
        return {};
    }
    QString error;
    QImage image = StillDecoding::read(path, requestedSize, fit, size, &error);
    if (image.isNull())
        qCWarning(lcStills).noquote() << "the still" << path << "cannot be read:" << error;
    return image;
}
