#include "statusline.h"

void StatusLine::tell(const QString& text)
{
    message = text;
}

void StatusLine::hold(const QString& text)
{
    message = text;
    if (!text.isEmpty() && !held.contains(text))
        held.append(text);
}

void StatusLine::release(const QString& text, const QString& replacement)
{
    held.removeAll(text);
    if (message == text)
        message = replacement;
}

void StatusLine::setNotice(const QString& text)
{
    notice = text;
}

QString StatusLine::line() const
{
    // The notice first, so that no later message (the sound output failing
    // at start, a long path) hides it or pushes it out of sight.
    if (notice.isEmpty())
        return message;
    return message.isEmpty() ? notice : notice + QStringLiteral(" \u00b7 ") + message;
}

QStringList StatusLine::lastingReasons() const
{
    QStringList reasons;
    for (const QString& reason : held) {
        if (reason != message)
            reasons.append(reason);
    }
    return reasons;
}
