#pragma once

#include <QObject>
#include <QString>

#include "store/previewlistmodel.h"
#include "store/records.h"
#include "store/storagelayout.h"

class SlideListModel;

// What the stage shows: the quick slot that is open, the index of its media
// on display, that media's absolute path and the next one's, and the preview
// list of the slot's media for the cue window. It reads the quick slots and
// never changes them.
//
// Every change is announced once through `changed`, after the preview list
// has announced its own. A media that comes up asks for its cue sound through
// cueRequested, before `changed`; texts for the operator go out through
// statusReported. Nothing here stops a sound.
//
// Thread: owned by the GUI thread, which makes every call. It takes no lock.
class StageState : public QObject {
    Q_OBJECT
public:
    // `quickSlots` must outlive the stage; stored paths resolve in `layout`.
    StageState(const SlideListModel& quickSlots, const StorageLayout& layout, QObject* parent);

    bool isActive() const { return active; }
    int slotIndex() const { return slot; }        // -1 while closed
    int mediaIndex() const { return media; }      // -1 for none
    QString currentMediaPath() const { return currentPath; }
    QString nextMediaPath() const { return nextPath; }
    PreviewListModel* previewItems() { return &preview; }
    const PreviewListModel* previewItems() const { return &preview; }

    QString currentMediaUrl() const;
    QString nextMediaUrl() const;
    bool currentMediaIsVideo() const;
    // A video that loops: its name begins with "again" or its cue says so.
    bool currentMediaRepeats() const;
    // "position/count" of the media on display, else "0/0".
    QString counterText() const;

    // Opens quick slot `index` at its first media; an empty slot is refused
    // with a message. `secondScreen` says whether the stage has a screen of
    // its own; without one the stage opens all the same, with a message.
    void open(int index, bool secondScreen);
    // The next or previous media of the open slot; no wrap.
    void next();
    void previous();
    // Shows media `index` of the open slot and marks it seen in the preview
    // list; false, and nothing changes, when the open slot has no such media.
    bool showPreviewItem(int index);
    void close();
    // Re-reads the open slot after the quick slots changed: a slot emptied
    // closes the stage, a slot with fewer media keeps the index within them.
    void followQuickSlots();

signals:
    void changed();
    // The media at `mediaIndex` of `slide` came up: its cue sound is due.
    void cueRequested(const SlideData& slide, int mediaIndex);
    void statusReported(const QString& text);

private:
    const SlideData* openSlot() const;
    void showMedia();
    void updatePreview();

    const SlideListModel& quickSlots;
    const StorageLayout layout;
    PreviewListModel preview;
    bool active = false;
    int slot = -1;
    int media = -1;
    QString currentPath;
    QString nextPath;
};
