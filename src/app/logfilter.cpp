#include "logfilter.h"

#include <QString>

#include <cstring>

namespace {

QtMessageHandler previousHandler = nullptr;

void filteredHandler(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (isSilencedMessage(type, context.category, text))
        return;
    if (previousHandler)
        previousHandler(type, context, text);
}

}  // namespace

bool isSilencedMessage(QtMsgType type, const char* category, const QString& text)
{
    // With no sound server running, GStreamer's PulseAudio sink cannot
    // connect, and Qt's player repeats that as a warning for every player
    // with an audio output (each stage surface, the stage panel) at start and
    // again at each stage opening. The player goes on with another sink, so
    // nothing fails; that no sound server runs is already said once, by Qt's
    // "PulseAudioService: pa_context_connect() failed" at start.
    return type == QtWarningMsg && category && std::strcmp(category, "qt.multimedia.player") == 0
        && text == QLatin1String("Warning: \"Failed to connect: Connection refused\"");
}

void installLogFilter()
{
    previousHandler = qInstallMessageHandler(filteredHandler);
}
