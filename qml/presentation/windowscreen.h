#pragma once

#include <QObject>
#include <QScreen>
#include <QWindow>
#include <QtQml/qqmlregistration.h>

// Puts a window on exactly the screen the backend chose. QML can only name
// a screen through its own screen list, matched by description, and two
// screens can share a name and a geometry; a QScreen handed to a Window's
// screen property lands on the primary screen instead.
class WindowScreen : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    explicit WindowScreen(QObject* parent = nullptr)
        : QObject(parent)
    {
    }

    // Nothing happens for a null window or screen.
    Q_INVOKABLE void assign(QWindow* window, QScreen* screen) const
    {
        if (window && screen)
            window->setScreen(screen);
    }
};
