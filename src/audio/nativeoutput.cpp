// The one place that knows whether this build has a native output.
#include "soundoutput.h"

#ifdef VANTRELO_PIPEWIRE
#include "pipewireoutput.h"
#endif

bool hasNativeOutput()
{
#ifdef VANTRELO_PIPEWIRE
    return true;
#else
    return false;
#endif
}

SoundOutput* makeNativeOutput(VoiceTable& voices, const QAudioFormat& format, QObject* parent)
{
#ifdef VANTRELO_PIPEWIRE
    return new PipeWireOutput(voices, format, parent);
#else
    Q_UNUSED(voices)
    Q_UNUSED(format)
    Q_UNUSED(parent)
    return nullptr;
#endif
}
