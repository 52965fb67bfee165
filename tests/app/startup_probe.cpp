// Starts the application exactly as the product does, with the root given as
// the first argument, so a test can watch a root that fails to load.
#include <QUrl>
#include <QtQml/qqmlextensionplugin.h>

#include "startup.h"

Q_IMPORT_QML_PLUGIN(VantreloPlugin)

int main(int argc, char* argv[])
{
    const QUrl root = argc > 1 ? QUrl::fromUserInput(QString::fromLocal8Bit(argv[1])) : mainQmlUrl();
    return runApplication(argc, argv, root);
}
