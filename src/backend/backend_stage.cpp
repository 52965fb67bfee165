// The stage as QML asks for it: the state and its rules live in StageState;
// here only what the façade adds to them (the extra sounds of the cue window
// and the stage window's video requests).
#include "samplerbackend.h"

#include "backendconstants.h"

#include <QUrl>

void SamplerBackend::connectStage()
{
    // A closed stage is silent at once, before QML has torn its window down
    // (which a busy machine may put off for a while).
    connect(&stage, &StageState::changed, this, [this] {
        if (!stage.isActive())
            clipSound.stopAll();
    });
    connect(&stage, &StageState::changed, this, &SamplerBackend::stageChanged);
    // The next clip's sound track is made ready while the stage shows this
    // media, so that it starts with the clip's first picture.
    connect(&stage, &StageState::changed, this, [this] {
        const QString next = stage.nextMediaUrl();
        if (!next.isEmpty() && isVideoPath(next))
            clipSound.prepare(QUrl(next));
    });
    // The sound tracks of every clip in the quick slots are copied out ahead,
    // one at a time, so that a slot opened on a clip sounds with its first
    // picture.
    connect(&catalog, &Catalog::quickSlotsChanged, this, &SamplerBackend::prepareQuickSlotClips);
    connect(&stage, &StageState::cueRequested, &playback, &Playback::playMediaCue);
    connect(&stage, &StageState::statusReported, this, &SamplerBackend::setStatus);
    // A clip without sound stays so until its copy is made after all.
    connect(&clipSound, &StageClipSound::statusHeld, this, &SamplerBackend::holdStatus);
    connect(&clipSound, &StageClipSound::statusWithdrawn, this, [this](const QString& text) { releaseStatus(text); });
}

void SamplerBackend::playQuickSlide(int index)
{
    stage.open(index, hasSecondScreen());
}

void SamplerBackend::nextSlide()
{
    stage.next();
}

void SamplerBackend::previousSlide()
{
    stage.previous();
}

void SamplerBackend::playPreviewMedia(int previewIndex, int action)
{
    if (!stage.showPreviewItem(previewIndex))
        return;
    // The extra sounds ignore edit mode, send nothing to the host and never advance.
    if (action == 1 && samplesModel()->rowCount() > 0)
        playback.start(samplesModel(), 0);
    else if (action == 2)
        playback.start(fixedSamplesModel(), FixedSample::Ok);
}

void SamplerBackend::closeStage()
{
    stage.close();
}

void SamplerBackend::toggleStageVideoPause()
{
    emit stageVideoPauseRequested();
}

void SamplerBackend::restartStageVideo()
{
    emit stageVideoRestartRequested();
}

void SamplerBackend::reportUnreadableStill(const QString& mediaUrl)
{
    // The image loader has logged its reason already.
    setStatus(QStringLiteral("Image error: %1 cannot be read.").arg(QUrl(mediaUrl).fileName()));
}

void SamplerBackend::reportUnplayableClip(const QString& mediaUrl, const QString& reason)
{
    QString why = reason.trimmed();
    while (why.endsWith(QLatin1Char('.')))
        why.chop(1);
    setStatus(QStringLiteral("Video error: %1 cannot be played: %2.").arg(QUrl(mediaUrl).fileName(), why));
}

void SamplerBackend::prepareQuickSlotClips()
{
    for (const SlideData& slide : catalog.quickSlidesModel()->items()) {
        for (const QString& media : mediaPathsOf(slide)) {
            if (isVideoPath(media))
                clipSound.prepare(QUrl::fromLocalFile(absolutePath(media)));
        }
    }
}
