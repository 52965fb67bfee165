pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Window
import QtMultimedia
import Vantrelo

// The audience's picture: the media the backend puts on stage, full screen on
// the stage screen (a 960×540 window when only one screen is attached). Each
// new media loads into the surface that is not on screen and is cut in when
// its first picture is ready and it is still what the backend asks for.
Window {
    id: stage

    required property var backend
    property real ownerX: 0
    property real ownerY: 0
    property int activeSurfaceIndex: 0
    property int layoutGeneration: 0
    property bool pendingForceReload: false
    property bool waitingForViewport: false

    readonly property string requestedMediaUrl: backend && backend.stageActive ? backend.currentMediaUrl : ""
    readonly property bool requestedMediaIsVideo: !!backend && backend.stageActive && backend.currentMediaIsVideo
    readonly property bool requestedMediaRepeats: !!backend && backend.stageActive && backend.currentMediaRepeats

    title: "VELMORANTE SAMPLER / Stage"
    color: "black"
    flags: Qt.Window
    minimumWidth: 640
    minimumHeight: 360
    visible: !!backend && backend.stageActive

    // Until the first show the window sits where configureWindow would put
    // it; from then on only configureWindow places it.
    x: internal.initialPlacement.x
    y: internal.initialPlacement.y
    width: internal.initialPlacement.width
    height: internal.initialPlacement.height

    function configureWindow() {
        const target = backend.stageScreen;
        if (backend.hasSecondScreen()) {
            // Geometry first, then the screen: a window's screen follows its
            // position, and full screen without a window manager keeps the
            // size it was given.
            stage.x = backend.stageX;
            stage.y = backend.stageY;
            stage.width = backend.stageWidth;
            stage.height = backend.stageHeight;
            WindowScreen.assign(stage, target);
            stage.showFullScreen();
            requestViewportReload();
        } else {
            WindowScreen.assign(stage, target);
            stage.showNormal();
            const place = internal.windowedPlacement();
            stage.x = place.x;
            stage.y = place.y;
            stage.width = place.width;
            stage.height = place.height;
            stage.raise();
            stage.requestActivate();
            scheduleMediaSwitch(false);
        }
    }

    function surfaceAt(index) {
        return index === 0 ? surfaceA : surfaceB;
    }

    function scheduleMediaSwitch(forceReload) {
        pendingForceReload = pendingForceReload || !!forceReload;
        mediaSwitchTimer.restart();
    }

    function requestViewportReload() {
        waitingForViewport = true;
        viewportReloadTimer.restart();
    }

    function clearSurfaces() {
        mediaSwitchTimer.stop();
        viewportReloadTimer.stop();
        pendingForceReload = false;
        waitingForViewport = false;
        surfaceA.clearSurface();
        surfaceB.clearSurface();
        activeSurfaceIndex = 0;
    }

    function queueStageMedia() {
        if (waitingForViewport)
            return;
        const target = requestedMediaUrl;
        if (!backend || !backend.stageActive || target === "") {
            clearSurfaces();
            return;
        }
        const force = pendingForceReload;
        pendingForceReload = false;
        const shown = surfaceAt(activeSurfaceIndex);
        if (!force && shown.mediaUrl === target && shown.isVideo === requestedMediaIsVideo
                && shown.loadedGeneration === layoutGeneration) {
            shown.repeats = requestedMediaRepeats;
            return;
        }
        surfaceAt(activeSurfaceIndex === 0 ? 1 : 0).loadMedia(target, requestedMediaIsVideo,
                                                              requestedMediaRepeats, layoutGeneration);
    }

    function commitSurface(index) {
        const candidate = surfaceAt(index);
        if (!backend || !backend.stageActive || candidate.mediaUrl !== requestedMediaUrl
                || candidate.isVideo !== requestedMediaIsVideo
                || candidate.loadedGeneration !== layoutGeneration)
            return;
        const previous = activeSurfaceIndex;
        activeSurfaceIndex = index;
        candidate.repeats = requestedMediaRepeats;
        if (previous !== index)
            surfaceAt(previous).clearSurface();
        internal.reportUnreadable(candidate);
    }

    Component.onCompleted: {
        // A top-level window of its own: declared inside the main window it
        // would become that window's transient child (kept above it, hidden
        // with it). An explicit null in the declaration is overridden here.
        transientParent = null;
        scheduleMediaSwitch(false);
    }

    // The window shows exactly while the stage is open. The visible
    // binding's own change signal can come late or not at all for a window
    // shown on another screen, so the opening and closing of the stage is
    // followed from both sides, once each way.
    onVisibleChanged: internal.followStage(visible)

    onClosing: backend.closeStage()

    QtObject {
        id: internal

        // Whether the window was last placed for an open stage.
        property bool placed: false
        // The unreadable still last reported, so that one showing of it
        // (reloads included) is reported once.
        property string reportedUrl: ""

        // A still that cannot be read shows as black; the operator learns why.
        function reportUnreadable(surface) {
            const unreadable = surface.holdsUnreadableStill();
            if (unreadable && surface.mediaUrl !== reportedUrl)
                stage.backend.reportUnreadableStill(surface.mediaUrl);
            reportedUrl = unreadable ? surface.mediaUrl : "";
        }

        function followStage(open) {
            if (open === placed)
                return;
            placed = open;
            if (open) {
                stage.configureWindow();
            } else {
                stage.clearSurfaces();
                reportedUrl = "";
            }
        }

        // Read before the first show only; the stage properties it reads make
        // it follow the backend until then.
        readonly property rect initialPlacement: {
            if (!stage.backend)
                return Qt.rect(stage.x, stage.y, 960, 540);
            const b = stage.backend;
            const second = Qt.rect(b.stageX, b.stageY, b.stageWidth, b.stageHeight);
            return b.hasSecondScreen() ? second : windowedPlacement();
        }

        function windowedPlacement() {
            const place = Placement.beside(stage.ownerX, stage.ownerY, 40, 40);
            return Qt.rect(place.x, place.y, 960, 540);
        }
    }

    Timer {
        id: mediaSwitchTimer
        interval: 0
        repeat: false
        onTriggered: stage.queueStageMedia()
    }

    Timer {
        id: viewportReloadTimer
        interval: 90
        repeat: false
        onTriggered: {
            stage.waitingForViewport = false;
            stage.layoutGeneration += 1;
            stage.scheduleMediaSwitch(true);
        }
    }

    Connections {
        target: stage.backend
        function onStageChanged() {
            internal.followStage(stage.backend.stageActive);
            stage.scheduleMediaSwitch(false);
        }
        function onScreenGeometryChanged() {
            if (stage.visible)
                stage.configureWindow();
        }
        function onStageVideoPauseRequested() { stage.surfaceAt(stage.activeSurfaceIndex).togglePlayback(); }
        function onStageVideoRestartRequested() { stage.surfaceAt(stage.activeSurfaceIndex).restartPlayback(); }
    }

    // One layer of the stage picture: loads one still or video, reports when its
    // first picture is ready, and is seen and heard only while its window has
    // made it the active one. Its clip player does the slow work (loading,
    // emptying) on a thread of its own, so a clip overtaken while loading,
    // starting or just ended costs the interface no more than a still.
    component StageSurface: Item {
        id: surface

        property int surfaceIndex: 0
        property string mediaUrl: ""
        property bool isVideo: false
        property bool repeats: false
        property bool active: false
        property bool frameReady: false
        property int loadedGeneration: -1
        // Where a video's sound is played while the surface is active.
        property ClipSound clipSound: null

        signal readyForCommit(int surfaceIndex)
        // Its clip cannot be played (its file broke while it played): why.
        signal clipFailed(string mediaUrl, string reason)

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
                stillImage.file = "";
                frameWatcher.clear();
                // One that waits off screen is never started first: see cue().
                if (active)
                    surfacePlayer.play(url);
                else
                    surfacePlayer.cue(url);
            } else {
                surfacePlayer.release();
                frameWatcher.clear();
                stillImage.file = url;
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
            stillImage.file = "";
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

        // Decoded for the screen this window is on; the same decode serves
        // both surfaces and the stage panel's preview.
        StillPicture {
            id: stillImage
            objectName: "stillImage"
            visible: !surface.isVideo && surface.frameReady
            onStatusChanged: {
                if (!surface.isVideo && String(file) === surface.mediaUrl
                        && (status === Image.Ready || status === Image.Error))
                    surface.completeReady();
            }
        }

        // Silent while the surface is not on screen; loops by itself.
        ClipPlayer {
            id: surfacePlayer
            objectName: "surfacePlayer"
            videoSink: surfaceVideo.videoSink
            sound: surface.clipSound
            // Its sound follows the frames as this window shows them.
            window: surfaceVideo.Window.window
            muted: !surface.active
            loops: surface.repeats
            // Only about the clip the surface holds: an emptied player may
            // still carry the error of the clip it held.
            onErrorStringChanged: {
                if (errorString !== "" && surface.holdsVideo() && String(source) === surface.mediaUrl)
                    surface.clipFailed(surface.mediaUrl, errorString);
            }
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

    StageSurface {
        id: surfaceA
        objectName: "surfaceA"
        surfaceIndex: 0
        clipSound: stage.backend ? stage.backend.clipSound : null
        active: stage.activeSurfaceIndex === 0
        z: active ? 2 : 1
        onReadyForCommit: index => stage.commitSurface(index)
        onClipFailed: (mediaUrl, reason) => stage.backend.reportUnplayableClip(mediaUrl, reason)
    }

    StageSurface {
        id: surfaceB
        objectName: "surfaceB"
        surfaceIndex: 1
        clipSound: stage.backend ? stage.backend.clipSound : null
        active: stage.activeSurfaceIndex === 1
        z: active ? 2 : 1
        onReadyForCommit: index => stage.commitSurface(index)
        onClipFailed: (mediaUrl, reason) => stage.backend.reportUnplayableClip(mediaUrl, reason)
    }
}
