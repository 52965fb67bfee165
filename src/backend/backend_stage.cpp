// The stage state: which quick slot is open, its current and next media, the
// preview list for the cue window, and the stage screen.
#include "samplerbackend.h"

#include "backendconstants.h"
#include "backendlog.h"
#include "store/storagepaths.h"

#include <QUrl>

const SlideData* SamplerBackend::openSlot() const
{
    return quickSlides.at(currentSlideIndex);
}

QString SamplerBackend::currentMediaUrl() const
{
    return mediaFileUrl(currentMediaPath);
}

QString SamplerBackend::nextMediaUrl() const
{
    return mediaFileUrl(nextMediaPath);
}

bool SamplerBackend::currentMediaIsVideo() const
{
    return isVideoPath(currentMediaPath);
}

bool SamplerBackend::currentMediaRepeats() const
{
    const SlideData* slot = openSlot();
    if (!slot || currentMediaIndex < 0 || currentMediaIndex >= slot->media.size())
        return false;
    const SlideData::Media& media = slot->media.at(currentMediaIndex);
    if (!isVideoPath(media.path))
        return false;
    return isAgainVideo(media.path) || media.cue.repeats;
}

QString SamplerBackend::slideCounterText() const
{
    const SlideData* slot = openSlot();
    if (!slot || currentMediaIndex < 0 || slot->media.isEmpty())
        return QStringLiteral("0/0");
    return QStringLiteral("%1/%2").arg(currentMediaIndex + 1).arg(slot->media.size());
}

void SamplerBackend::playQuickSlide(int index)
{
    const SlideData* slot = quickSlides.at(index);
    if (!slot)
        return;
    if (isDefaultSlide(*slot)) {
        setStatus(QStringLiteral("Quick slide slot is empty. Assign a slide first."));
        return;
    }
    if (!hasSecondScreen())
        setStatus(QStringLiteral("Second monitor was not found; stage opens on the main screen."));
    currentSlideIndex = index;
    currentMediaIndex = 0;
    stageActive = true;
    syncStageToCurrentSlide();
}

void SamplerBackend::syncStageToCurrentSlide()
{
    if (!stageActive)
        return;
    const SlideData* slot = openSlot();
    if (!slot || isDefaultSlide(*slot)) {
        qCInfo(lcStage) << "the open quick slot was emptied: the stage closes";
        closeStage();
        return;
    }
    const int count = int(slot->media.size());
    if (count > 0) {
        currentMediaIndex = qBound(0, currentMediaIndex, count - 1);
        showSlideMedia();
        return;
    }
    currentMediaIndex = -1;
    currentMediaPath.clear();
    nextMediaPath.clear();
    updatePreviewModel();
    emit stageChanged();
}

void SamplerBackend::showSlideMedia()
{
    const SlideData* slot = openSlot();
    const int count = slot ? int(slot->media.size()) : 0;
    if (slot && currentMediaIndex >= 0 && currentMediaIndex < count) {
        currentMediaPath = absolutePath(slot->media.at(currentMediaIndex).path);
        nextMediaPath = currentMediaIndex + 1 < count ? absolutePath(slot->media.at(currentMediaIndex + 1).path)
                                                      : QString();
        // A copy: the cue's playback may change the models.
        const SlideData shown = *slot;
        playback.playMediaCue(shown, currentMediaIndex);
    } else {
        currentMediaPath.clear();
        nextMediaPath.clear();
    }
    updatePreviewModel();
    emit stageChanged();
}

void SamplerBackend::updatePreviewModel()
{
    const SlideData* slot = openSlot();
    if (slot)
        previewItems.setMedia(mediaPathsOf(*slot), currentMediaIndex);
    else
        previewItems.setMedia({}, -1);
}

void SamplerBackend::nextSlide()
{
    const SlideData* slot = openSlot();
    if (!slot || currentMediaIndex + 1 >= slot->media.size())
        return;
    ++currentMediaIndex;
    showSlideMedia();
}

void SamplerBackend::previousSlide()
{
    if (!openSlot() || currentMediaIndex <= 0)
        return;
    --currentMediaIndex;
    showSlideMedia();
}

void SamplerBackend::playPreviewMedia(int previewIndex, int action)
{
    const SlideData* slot = openSlot();
    if (!slot || previewIndex < 0 || previewIndex >= slot->media.size())
        return;
    currentMediaIndex = previewIndex;
    previewItems.dim(previewIndex);
    showSlideMedia();
    // The extra sounds ignore edit mode, send nothing to the host and never advance.
    if (action == 1 && samples.rowCount() > 0)
        playback.start(&samples, 0);
    else if (action == 2)
        playback.start(&fixedSamples, FixedSample::Ok);
}

void SamplerBackend::closeStage()
{
    stageActive = false;
    currentSlideIndex = -1;
    currentMediaIndex = -1;
    currentMediaPath.clear();
    nextMediaPath.clear();
    previewItems.setMedia({}, -1);
    emit stageChanged();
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
