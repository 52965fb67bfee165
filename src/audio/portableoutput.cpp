// The one place that knows which portable output this build uses.
#include "sdloutput.h"
#include "soundoutput.h"

SoundOutput* makePortableOutput(VoiceTable& voices, const QAudioFormat& format, QObject* parent)
{
    return new SdlOutput(voices, format, parent);
}
