#pragma once

#include <QObject>

// Mesa's software rasteriser (llvmpipe: a machine without a GPU driver, a
// virtual display) crashes inside the swap when two windows' render threads
// end a frame at the same moment: the main window and the stage do so many
// times a second while a clip plays. Where the windows render in software,
// the ends of their frames (the drawing and the swap) take turns. A GPU
// driver is left alone: swaps waiting on each other's vertical sync would
// halve every window's frame rate.
//
// Installed once on the application; it finds every Qt Quick window as the
// window gets its native surface. The turn is taken and given back on each
// window's render thread; nothing here runs on the GUI thread per frame.
class FrameTurns : public QObject
{
    Q_OBJECT

public:
    static void install();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private slots:
    void openFrame();
    void takeTurn();
    void closeFrame();

private:
    using QObject::QObject;
};
