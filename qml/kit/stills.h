#pragma once

#include <QObject>
#include <QQuickImageProvider>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include "stilldecoding.h"

class QQmlEngine;
class QJSEngine;

// Where a view's Image finds a still: `Stills.source(file, cover)` turns a
// still's file into the address of the one way stills are decoded
// (StillDecoding), the image provider "still", which the engine gets with
// this singleton. Qt's own decode of a file dithers a palette still it
// scales back into a palette.
class Stills : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    static Stills* create(QQmlEngine* qmlEngine, QJSEngine* jsEngine);

    // The still at the local file `file` for an Image, decoded for its
    // sourceSize: covering it when `cover`, else within it. A file that is
    // not local is given as it is, to Qt's own decode; "" stays "".
    Q_INVOKABLE static QUrl source(const QUrl& file, bool cover);

    // The file and fit an image id of the provider names; false for an id
    // that names none.
    static bool parseId(const QString& id, QString* path, StillDecoding::Fit* fit);

private:
    explicit Stills(QObject* parent = nullptr);
};

// The image provider "still": decodes on Qt Quick's image reader thread,
// never on the GUI thread, whether the Image asks for it or not. Its images
// go into Qt Quick's pixmap cache as a file's do.
class StillProvider : public QQuickImageProvider
{
public:
    StillProvider();

    QImage requestImage(const QString& id, QSize* size, const QSize& requestedSize) override;
};
