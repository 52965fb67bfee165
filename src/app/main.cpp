/*
 * Imports the QML plugin statically and runs the product's root QML.
 */
#include <QtQml/qqmlextensionplugin.h>

#include "startup.h"

Q_IMPORT_QML_PLUGIN(VantreloPlugin)

int main(int argc, char* argv[])
{
    return runApplication(argc, argv, mainQmlUrl());
}
