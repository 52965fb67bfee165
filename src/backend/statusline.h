#pragma once

#include <QString>
#include <QStringList>

// What the status line says: the latest message, and the reasons that stay
// readable once a later message has taken the line.
//
// Most messages tell what has just happened, and the next one takes their
// place. A held message tells of a condition that lasts (the sound output
// lost, clips without sound, a file not saved): it takes the line as any
// other, and while its condition lasts it stays among the lasting reasons
// whenever a later message has the line. The notice that nothing can be
// saved leads the line itself while it holds, before every message.
//
// Thread: the GUI thread; no state shared.
class StatusLine
{
public:
    // A message that takes the line.
    void tell(const QString& text);
    // A message of a condition that lasts until release(text).
    void hold(const QString& text);
    // The condition `text` told of is over: it is no lasting reason any
    // more, and where the line still shows it, `replacement` takes its place.
    void release(const QString& text, const QString& replacement = QString());
    // The notice kept first on the line (empty: none).
    void setNotice(const QString& text);

    QString line() const;
    // The held messages whose condition lasts and that the line does not
    // show now, oldest first.
    QStringList lastingReasons() const;

private:
    QString message;
    QString notice;
    QStringList held;
};
