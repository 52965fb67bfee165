/*
 * Keeps which quick slot is open on the stage and which of its media is shown. From these it
 * derives the URLs, counter, repeat flag and preview that the stage reads. open, next, previous
 * and showPreviewItem move the position through showMedia. showMedia sets the current and next
 * paths, asks for the cue with a copy of the slide, refreshes the preview and emits changed.
 * followQuickSlots reads the slot again after the quick slots change, and closes the stage when
 * that slot has been emptied.
 */
#include "stagestate.h"

#include "backendlog.h"
#include "store/slidelistmodel.h"
#include "store/storagepaths.h"
#include "ownerthread.h"

StageState::StageState(const SlideListModel& quickSlots, const StorageLayout& layout, QObject* parent)
    : QObject(parent)
    , quickSlots(quickSlots)
    , layout(layout)
{
    preview.setLayout(layout);
}

const SlideData* StageState::openSlot() const
{
    // Callers check for null, the case of a slot the model does not give.
    return quickSlots.at(slot);
}

QString StageState::currentMediaUrl() const
{
    VANTRELO_ASSERT_OWNER_THREAD();
    return mediaFileUrl(currentPath);
}

QString StageState::nextMediaUrl() const
{
    VANTRELO_ASSERT_OWNER_THREAD();
    return mediaFileUrl(nextPath);
}

bool StageState::currentMediaIsVideo() const
{
    VANTRELO_ASSERT_OWNER_THREAD();
    return isVideoFileName(currentPath);
}

bool StageState::currentMediaRepeats() const
{
    VANTRELO_ASSERT_OWNER_THREAD();
    const SlideData* slide = openSlot();
    if (!slide || media < 0 || media >= slide->media.size())
        return false;
    const SlideData::Media& item = slide->media.at(media);
    if (!isVideoFileName(item.path))
        return false;
    // A video repeats when its file name marks it so or its cue says so; a still never repeats.
    return isAgainVideo(item.path) || item.cue.repeats;
}

QString StageState::counterText() const
{
    VANTRELO_ASSERT_OWNER_THREAD();
    const SlideData* slide = openSlot();
    // For example, media 2 of a slide with 5 media gives "3/5"; a closed stage or an empty slide
    // gives "0/0".
    if (!slide || media < 0 || slide->media.isEmpty())
        return QStringLiteral("0/0");
    return QStringLiteral("%1/%2").arg(media + 1).arg(slide->media.size());
}

void StageState::open(int index, bool secondScreen)
{
    VANTRELO_ASSERT_OWNER_THREAD();
    const SlideData* chosen = quickSlots.at(index);
    if (!chosen)
        return;
    if (isDefaultSlide(*chosen)) {
        emit statusReported(QStringLiteral("Quick slide slot is empty. Assign a slide first."));
        return;
    }
    // The stage still opens on the main screen; the operator is only told.
    if (!secondScreen)
        emit statusReported(QStringLiteral("Second monitor was not found; stage opens on the main screen."));
    slot = index;
    // Opening always starts at the first media. followQuickSlots then sets -1 for a slide without
    // media.
    media = 0;
    active = true;
    followQuickSlots();
}

void StageState::followQuickSlots()
{
    VANTRELO_ASSERT_OWNER_THREAD();
    if (!active)
        return;
    const SlideData* slide = openSlot();
    if (!slide || isDefaultSlide(*slide)) {
        qCInfo(lcStage) << "the open quick slot was emptied: the stage closes";
        close();
        return;
    }
    const int count = int(slide->media.size());
    if (count > 0) {
        // After an edit the position is kept where it can be: media 4 of a slide cut to 3 items
        // becomes 2.
        media = qBound(0, media, count - 1);
        showMedia();
        return;
    }
    // A slide without media stays open with nothing shown, and no cue is asked for.
    media = -1;
    currentPath.clear();
    nextPath.clear();
    updatePreview();
    emit changed();
}

void StageState::showMedia()
{
    const SlideData* slide = openSlot();
    const int count = slide ? int(slide->media.size()) : 0;
    if (slide && media >= 0 && media < count) {
        currentPath = layout.absolute(slide->media.at(media).path);
        nextPath = media + 1 < count ? layout.absolute(slide->media.at(media + 1).path) : QString();
        // A copy: the cue's playback may change the models.
        const SlideData shown = *slide;
        emit cueRequested(shown, media);
    } else {
        currentPath.clear();
        nextPath.clear();
    }
    updatePreview();
    emit changed();
}

void StageState::updatePreview()
{
    const SlideData* slide = openSlot();
    if (slide)
        preview.setMedia(mediaPathsOf(*slide), media);
    else
        preview.setMedia({}, -1);
}

void StageState::next()
{
    VANTRELO_ASSERT_OWNER_THREAD();
    const SlideData* slide = openSlot();
    // At the last media nothing happens: the stage neither wraps nor closes.
    if (!slide || media + 1 >= slide->media.size())
        return;
    ++media;
    showMedia();
}

void StageState::previous()
{
    VANTRELO_ASSERT_OWNER_THREAD();
    // media <= 0 also covers -1, the slide without media.
    if (!openSlot() || media <= 0)
        return;
    --media;
    showMedia();
}

bool StageState::showPreviewItem(int index)
{
    VANTRELO_ASSERT_OWNER_THREAD();
    const SlideData* slide = openSlot();
    if (!slide || index < 0 || index >= slide->media.size())
        return false;
    media = index;
    preview.dim(index);
    showMedia();
    return true;
}

void StageState::close()
{
    VANTRELO_ASSERT_OWNER_THREAD();
    active = false;
    slot = -1;
    media = -1;
    currentPath.clear();
    nextPath.clear();
    // The preview is emptied directly rather than through updatePreview, since the slot is now -1.
    preview.setMedia({}, -1);
    emit changed();
}
