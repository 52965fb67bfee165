// Playback as QML asks for it: the bookkeeping lives in Playback; here only
// what the operator's modes and the host add to it.
#include "samplerbackend.h"

#include "backendconstants.h"
#include "hostlink/hostprotocol.h"

void SamplerBackend::connectPlayback()
{
    connect(&playback, &Playback::statusReported, this, &SamplerBackend::setStatus);
    connect(&playback, &Playback::statusHeld, this, &SamplerBackend::holdStatus);
    connect(&playback, &Playback::statusReplaced, this, &SamplerBackend::releaseStatus);
    connect(&playback, &Playback::pausedChanged, this, &SamplerBackend::audioPausedChanged);
}

// In settings mode a press plays nothing; the slide advances only when playback.start reports that
// the sound started.
void SamplerBackend::playSample(int index, bool advanceSlide)
{
    if (settingsMode)
        return;
    if (!playback.start(samplesModel(), index))
        return;
    if (advanceSlide)
        nextSlide();
}

void SamplerBackend::stopSample(int index)
{
    playback.stop(samplesModel(), index);
}

void SamplerBackend::stopAllSamples()
{
    playback.stopAll();
}

void SamplerBackend::togglePause()
{
    playback.togglePause();
}

// In settings mode a press on a fixed sample opens its replacement instead of playing it.
void SamplerBackend::playFixedSample(int index, bool advanceSlide)
{
    if (settingsMode) {
        replaceFixedSample(index);
        return;
    }
    if (!playback.start(fixedSamplesModel(), index))
        return;
    // The host hears Right or Wrong only once Ok or No has actually started; a failed start sends
    // nothing and leaves the slide where it is.
    if (index == FixedSample::Ok)
        sendHostMessage(QString::fromLatin1(HostProtocol::Right));
    else if (index == FixedSample::No)
        sendHostMessage(QString::fromLatin1(HostProtocol::Wrong));
    if (advanceSlide)
        nextSlide();
}
