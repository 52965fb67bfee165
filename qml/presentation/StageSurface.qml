pragma ComponentBehavior: Bound
import QtQuick
import QtMultimedia
import Vantrelo

// One layer of the stage picture: loads one still or video, reports when its
// first picture is ready, and is seen and heard only while its window has
// made it the active one. Its clip player does the slow work (loading,
// emptying) on a thread of its own, so a clip overtaken while loading,
// starting or just ended costs the interface no more than a still.
Item {
    id: surface

    property int surfaceIndex: 0
    property string mediaUrl: ""
    property bool isVideo: false
    property bool repeats: false
    property bool active: false
    property bool frameReady: false
    property int loadedGeneration: -1
    // The longer side of the screen the stage is on, in device pixels (while
    // the screen is not known yet, a full HD one's).
    readonly property int decodeSide: Math.ceil(Math.max(Screen.width, Screen.height) * Screen.devicePixelRatio) || 1920

    signal readyForCommit(int surfaceIndex)

    anchors.fill: parent
    visible: mediaUrl !== ""
    opacity: active && frameReady ? 1 : 0

    function loadMedia(url, video, shouldRepeat, generation) {
        if (mediaUrl === url && isVideo === video && loadedGeneration === generation) {
            repeats = shouldRepeat;
            if (frameReady)
                readyForCommit(surfaceIndex);
            return;
        }
        frameReady = false;
        mediaUrl = url;
        isVideo = video;
        repeats = shouldRepeat;
        loadedGeneration = generation;
        if (url === "") {
            clearSurface();
            return;
        }
        if (video) {
            stillImage.source = "";
            frameWatcher.clear();
            // One that waits off screen is never started first: see cue().
            if (active)
                surfacePlayer.play(url);
            else
                surfacePlayer.cue(url);
        } else {
            surfacePlayer.release();
            frameWatcher.clear();
            stillImage.source = url;
            if (stillImage.status === Image.Ready && !frameReady)
                completeReady();
        }
    }

    function completeReady() {
        const first = !frameReady;
        frameReady = true;
        readyForCommit(surfaceIndex);
        // A video left waiting stays on its first frame (the window may
        // have cut to it at once, which plays it on).
        if (first && isVideo && !active)
            surfacePlayer.pause();
    }

    function clearSurface() {
        frameReady = false;
        mediaUrl = "";
        isVideo = false;
        repeats = false;
        loadedGeneration = -1;
        stillImage.source = "";
        surfacePlayer.release();
        frameWatcher.clear();
    }

    function holdsVideo() {
        return isVideo && mediaUrl !== "";
    }

    function holdsUnreadableStill() {
        return !isVideo && mediaUrl !== "" && stillImage.status === Image.Error;
    }

    function togglePlayback() {
        if (!holdsVideo())
            return;
        if (surfacePlayer.playbackState === MediaPlayer.PlayingState)
            surfacePlayer.pause();
        else
            surfacePlayer.resume();
    }

    function restartPlayback() {
        if (holdsVideo())
            surfacePlayer.restart();
    }

    onActiveChanged: {
        if (!holdsVideo())
            return;
        if (active)
            surfacePlayer.resume();
        else if (frameReady)
            surfacePlayer.pause();
    }

    // Decoded off the GUI thread, upright as the file says it stands, and no
    // larger than the screen shows it: a full-size camera photo costs up to
    // 400 MB, Qt refuses one over 128 MB, and freeing one stalls a step. The
    // box is square, so it holds a photo whichever way it stands, and the
    // same for both surfaces, so a still shown by one is Ready at once in
    // the other. Qt 6.4 decodes Fit like Crop (covering the box, enlarging
    // small images), so the default fill decodes and the item's size does
    // the fitting.
    Image {
        id: stillImage
        objectName: "stillImage"

        readonly property real fitScale: implicitWidth > 0 && implicitHeight > 0
                                         ? Math.min(surface.width / implicitWidth, surface.height / implicitHeight) : 1

        anchors.centerIn: parent
        width: implicitWidth * fitScale
        height: implicitHeight * fitScale
        sourceSize.width: surface.decodeSide
        sourceSize.height: surface.decodeSide
        autoTransform: true
        asynchronous: true
        smooth: true
        visible: !surface.isVideo && surface.frameReady
        onStatusChanged: {
            if (!surface.isVideo && String(source) === surface.mediaUrl
                    && (status === Image.Ready || status === Image.Error))
                surface.completeReady();
        }
    }

    // Silent while the surface is not on screen; loops by itself.
    ClipPlayer {
        id: surfacePlayer
        objectName: "surfacePlayer"
        videoSink: surfaceVideo.videoSink
        muted: !surface.active
        loops: surface.repeats
    }

    VideoOutput {
        id: surfaceVideo
        objectName: "surfaceVideo"
        anchors.fill: parent
        fillMode: VideoOutput.PreserveAspectFit
        visible: surface.isVideo
        opacity: surface.isVideo && surface.frameReady ? 1 : 0
    }

    // Only real pictures count as ready: stop, seek and a new source push
    // empty frames. A video keeps its last picture when it ends and across
    // the empty frame of a loop's restart.
    VideoFrameWatcher {
        id: frameWatcher
        objectName: "frameWatcher"
        videoSink: surfaceVideo.videoSink
        holdLastFrame: surface.isVideo
        onValidFrame: {
            if (surface.holdsVideo() && !surfacePlayer.switching
                    && String(surfacePlayer.source) === surface.mediaUrl)
                surface.completeReady();
        }
    }
}
