import QtQuick
import QtQuick.Controls
import QtMultimedia
import QtTest
import Vantrelo
import VantreloTest
import "../common"

VantreloTestCase {
    id: testCase
    name: "StagePanel"

    width: 520
    height: 260

    Component { id: backendComponent; FakeBackend {} }

    Component {
        id: panelComponent
        StagePanel {
            property int previewRequests: 0
            onPreviewRequested: ++previewRequests
        }
    }

    // Generated once for the whole case: a clip of half a second, a copy of
    // it under another name, and stills from small to a 24-megapixel photo.
    property string clipUrl: ""
    property string otherClipUrl: ""
    property string stillUrl: ""
    property string bigStillUrl: ""

    // Lives with the case: the media live in its folder.
    FakeBackend { id: mediaMaker }

    function initTestCase() {
        clipUrl = mediaMaker.makeTestClip("clip.mp4", 0.5)
        otherClipUrl = mediaMaker.makeTestClip("other.MOV", 0.5)
        stillUrl = mediaMaker.makeTestStill("still.jpg", 640, 360)
        bigStillUrl = mediaMaker.makeTestStill("big.jpg", 6000, 4000)
        verify(clipUrl !== "" && otherClipUrl !== "" && stillUrl !== "" && bigStillUrl !== "", "ffmpeg made the media")
    }

    function make(props) {
        const backend = createTemporaryObject(backendComponent, testCase)
        const panel = createTemporaryObject(panelComponent, testCase,
                                            Object.assign({ backend: backend, width: 300, height: 215 }, props || {}))
        mouseMove(testCase, testCase.width - 1, testCase.height - 1)
        return panel
    }

    // The stage as the backend announces it.
    function stage(panel, current, next, counter, repeats) {
        panel.backend.showStageMedia(current, next, counter, repeats === true)
    }

    function closed(panel) { stage(panel, "", "", "0/0") }

    // What the frame shows: "image" or "play" placeholder, "still", "video" or "nothing".
    function shown(panel) {
        const icon = part(panel, "placeholderIcon")
        if (icon.visible)
            return icon.name === "play" ? "play placeholder" : "image placeholder"
        if (part(panel, "previewStill").visible)
            return "still"
        const video = part(panel, "previewVideo")
        if (video.visible && video.opacity === 1)
            return "video"
        return "nothing"
    }

    // The frame and the control row at the dashboard's sizes and the
    // sizes where the formulas bend.
    function test_layout_data() {
        return [
            { tag: "608x500 window", w: 300, h: 215, frame: [52, 14, 196, 116], row: [29, 172] },
            { tag: "minimum window", w: 302, h: 215, frame: [53, 14, 196, 116], row: [30, 172] },
            { tag: "maximum window", w: 486, h: 215, frame: [145, 14, 196, 116], row: [122, 172] },
            { tag: "lowest dashboard", w: 180, h: 135, frame: [14, 14, 152, 72], row: [-31, 92] },
            { tag: "height 142", w: 224, h: 142, frame: [14, 14, 196, 72], row: [-9, 99] },
            { tag: "height 157", w: 222, h: 157, frame: [14, 14, 194, 87], row: [-10, 114] },
            { tag: "height 186", w: 300, h: 186, frame: [52, 14, 196, 116], row: [29, 143] }
        ]
    }

    function test_layout(data) {
        const panel = make({ width: data.w, height: data.h })
        compare(panel.padding, 0)
        compareColor(panel.panelColor, AppTheme.surface, "panel")
        const frame = part(panel, "previewFrame")
        compare([frame.x, frame.y, frame.width, frame.height], data.frame)
        compare(frame.radius, 11)
        compare(frame.border.width, 2)
        compareColor(frame.color, AppTheme.inputBackground, "frame fill")
        compareColor(frame.border.color, AppTheme.inputBorder, "frame border")
        verify(frame.clip)
        for (const name of ["previewStillBox", "previewVideo"]) {
            const inner = part(panel, name)
            compare([inner.x, inner.y, inner.width, inner.height], [4, 4, frame.width - 8, frame.height - 8], name)
        }
        const icon = part(panel, "placeholderIcon")
        compare([icon.width, icon.height], [28, 28])
        compare([icon.x, icon.y], [Math.round((frame.width - 28) / 2), Math.round((frame.height - 28) / 2)])

        const row = part(panel, "previewControls")
        waitForItemPolished(row)
        compare([row.x, row.y, row.width, row.height], data.row.concat([242, 36]))
        const widths = ["previousButton", "nextButton", "counterBox", "cueButton", "previewToggle"]
                       .map(name => [part(panel, name).width, part(panel, name).height])
        compare(widths, [[34, 34], [34, 34], [58, 34], [34, 34], [54, 34]])
    }

    // Rule 1 and the video test of the panel's own.
    function test_previewChoice_data() {
        const a = "file:///media/a.jpg", b = "file:///media/b.mp4"
        return [
            { tag: "CUR", next: false, current: a, following: b, url: a },
            { tag: "NEXT", next: true, current: a, following: b, url: b },
            { tag: "NEXT at the last media", next: true, current: b, following: "", url: b },
            { tag: "NEXT with the stage closed", next: true, current: "", following: "", url: "" },
            { tag: "CUR with the stage closed", next: false, current: "", following: "", url: "" }
        ]
    }

    function test_previewChoice(data) {
        const panel = make({ showNextPreview: data.next })
        stage(panel, data.current, data.following, "1/2")
        compare(panel.previewUrl, data.url)
    }

    function test_videoEndings_data() {
        return [
            { tag: "mp4", url: "file:///m/a.mp4", video: true },
            { tag: "MP4", url: "file:///m/a.MP4", video: true },
            { tag: "mov", url: "file:///m/a.mov", video: true },
            { tag: "MOV", url: "file:///m/a.MOV", video: true },
            { tag: "avi", url: "file:///m/a.avi", video: true },
            { tag: "mkv", url: "file:///m/a.mkv", video: true },
            { tag: "webm", url: "file:///m/a.webm", video: true },
            { tag: "wmv", url: "file:///m/a.wmv", video: false },
            { tag: "m4v", url: "file:///m/a.m4v", video: false },
            { tag: "flv", url: "file:///m/a.flv", video: false },
            { tag: "jpg", url: "file:///m/a.jpg", video: false },
            { tag: "mp4 folder", url: "file:///m/x.mp4/a.png", video: false }
        ]
    }

    function test_videoEndings(data) {
        const panel = make()
        stage(panel, data.url, "", "1/1")
        compare(panel.previewIsVideo, data.video)
        compare(panel.activePreviewVideoUrl, data.video ? data.url : "")
        compare(part(panel, "previewVideo").visible, data.video)
    }

    // A media the panel takes for a still that is not one shows nothing.
    function test_unreadableStillShowsNothing() {
        const panel = make()
        stage(panel, "file:///nowhere/a.wmv", "", "1/1")
        tryCompare(part(panel, "previewStill"), "status", Image.Error, 5000)
        compare(shown(panel), "still")
        verify(!part(panel, "placeholderIcon").visible)
    }

    function test_stageClosed_data() {
        return [{ tag: "CUR", next: false }, { tag: "NEXT", next: true }]
    }

    function test_stageClosed(data) {
        const panel = make({ showNextPreview: data.next })
        compare(shown(panel), "image placeholder")
        compare(part(panel, "counterText").text, "0/0")
        compareColor(part(panel, "placeholderIcon").lineColor, AppTheme.alpha(AppTheme.muted, 0.55), "placeholder")
        // The stage opens on a still and closes again.
        stage(panel, stillUrl, "", "1/1")
        tryCompare(part(panel, "previewStill"), "status", Image.Ready, 5000)
        compare(shown(panel), "still")
        closed(panel)
        compare(shown(panel), "image placeholder")
        compare(part(panel, "counterText").text, "0/0")
        verify(!part(panel, "previewStill").visible)
    }

    function test_counterFollowsBackend() {
        const panel = make()
        const counter = part(panel, "counterText")
        compare(counter.font.pixelSize, 12)
        compare(counter.font.weight, Font.DemiBold)
        compare(counter.font.family, AppTheme.fontFamily)
        stage(panel, stillUrl, "", "3/12")
        compare(counter.text, "3/12")
        const box = part(panel, "counterBox")
        compare(box.radius, 9)
        compareColor(box.color, AppTheme.tile, "counter fill")
        compareColor(box.border.color, AppTheme.border, "counter border")
    }

    // Previous, next and the cue button act on every mouse button.
    function test_buttons_data() {
        const rows = []
        const actions = { previousButton: "previousSlide", nextButton: "nextSlide", cueButton: "request" }
        for (const name in actions)
            for (const [label, button] of [["left", Qt.LeftButton], ["right", Qt.RightButton], ["middle", Qt.MiddleButton]])
                rows.push({ tag: name + " " + label, name: name, button: button, action: actions[name] })
        return rows
    }

    function test_buttons(data) {
        const panel = make()
        mouseClick(part(panel, data.name), 10, 10, data.button)
        const calls = panel.backend.calls.map(call => call.name)
        compare(calls, data.action === "request" ? [] : [data.action])
        compare(panel.previewRequests, data.action === "request" ? 1 : 0)
    }

    function test_buttonIconsAndTips() {
        const panel = make()
        for (const [name, icon, tip] of [["previousButton", "qrc:/assets/icons/prev.svg", "Previous media"],
                                         ["nextButton", "qrc:/assets/icons/next.svg", "Next media"],
                                         ["cueButton", "qrc:/assets/icons/cue.svg", "Open cue window"]]) {
            const b = part(panel, name)
            compare([String(b.iconSource), b.tip, b.side, b.iconSize], [icon, tip, 34, 18], name)
        }
    }

    function test_modeToggle() {
        const panel = make()
        const toggle = part(panel, "previewToggle")
        const text = part(panel, "toggleText")
        compare(text.text, "CUR")
        compareColor(text.color, AppTheme.muted, "CUR text")
        compareColor(toggle.border.color, AppTheme.border, "CUR border")
        compare(text.font.pixelSize, 9)
        compare(toggle.radius, 9)

        // Only the left button switches; stage state plays no part.
        mouseClick(toggle, 10, 10, Qt.RightButton)
        mouseClick(toggle, 10, 10, Qt.MiddleButton)
        verify(!panel.showNextPreview)
        mouseClick(toggle, 10, 10)
        verify(panel.showNextPreview)
        compare(text.text, "NEXT")
        compareColor(text.color, AppTheme.text, "NEXT text")
        compareColor(toggle.border.color, AppTheme.accent, "NEXT border")
        compare(shown(panel), "image placeholder", "no next media: the frame does not change")
        mouseClick(toggle, 10, 10)
        verify(!panel.showNextPreview)
        compare(panel.backend.calls.length, 0)
    }

    function test_toggleLook_data() {
        return [
            { tag: "idle", pointer: "idle", fill: AppTheme.tile },
            { tag: "hover", pointer: "hover", fill: AppTheme.tileHover },
            { tag: "pressed", pointer: "pressed", fill: AppTheme.tilePressed }
        ]
    }

    function test_toggleLook(data) {
        const panel = make()
        const toggle = part(panel, "previewToggle")
        drivePointer(toggle, data.pointer)
        compareColor(toggle.color, data.fill, "toggle fill")
        if (data.pointer === "pressed")
            releasePointer(toggle)
    }

    function test_toggleToolTip() {
        const panel = make()
        const toggle = part(panel, "previewToggle")
        compare([toggle.ToolTip.text, toggle.ToolTip.delay, toggle.ToolTip.timeout],
                ["Toggle current/next preview", 650, 5000])
        mouseMove(toggle, 10, 10)
        tryCompare(toggle.ToolTip.toolTip, "visible", true, 2000)
        mouseMove(testCase, testCase.width - 1, testCase.height - 1)
        tryCompare(toggle.ToolTip.toolTip, "visible", false, 2000)
    }

    // The still is decoded off the interface thread as the stage decodes it
    // (here, with no stage screen known, for the panel's own screen), then
    // fitted into the frame and centred.
    function test_stillDecodedAsOnStage() {
        const panel = make()
        const still = part(panel, "previewStill")
        verify(still.asynchronous)
        stage(panel, bigStillUrl, "", "1/1")
        compare(String(still.file), bigStillUrl)
        tryCompare(still, "status", Image.Ready, 10000)
        const side = Math.ceil(Math.max(Screen.width, Screen.height) * Screen.devicePixelRatio)
        compare([still.sourceSize.width, still.sourceSize.height], [side, side])
        // The 6000 × 4000 photo within the box, far from its full size.
        compare([still.implicitWidth, still.implicitHeight], [side, Math.round(side * 2 / 3)])
        // Fitted into the 188 × 108 box: 162 × 108, 13 px in from either side.
        const box = part(panel, "previewStillBox")
        compare([box.width, box.height], [188, 108])
        compare([Math.round(still.x), still.y, Math.round(still.width), still.height], [13, 0, 162, 108])
        compare(shown(panel), "still")
    }

    function test_videoBecomesReadyAtItsFirstFrame() {
        const panel = make()
        const player = part(panel, "previewPlayer")
        stage(panel, clipUrl, "", "1/1")
        compare(shown(panel), "play placeholder")
        verify(!panel.previewVideoReady)
        compare(part(panel, "previewVideo").opacity, 0)
        compare(String(player.source), clipUrl)
        verify(player.muted)
        tryCompare(panel, "previewVideoReady", true, 10000)
        compare(shown(panel), "video")
        // Played once, it ends and keeps its last frame.
        verify(!player.loops)
        tryCompare(player, "playbackState", MediaPlayer.StoppedState, 10000)
        verify(panel.previewVideoReady)
        compare(shown(panel), "video")
    }

    function test_loopingFollowsTheStage() {
        const panel = make({ showNextPreview: true })
        const player = part(panel, "previewPlayer")
        stage(panel, stillUrl, clipUrl, "1/2", true)
        verify(player.loops, "the next media loops when the one on stage repeats")
        tryCompare(panel, "previewVideoReady", true, 10000)
        waitScaled(900)
        compare(player.playbackState, MediaPlayer.PlayingState, "still running past the clip's end")
        panel.backend.setState({ currentMediaRepeats: false })
        verify(!player.loops)
    }

    // From one video to another: not ready until the new one's first frame.
    function test_videoToVideo() {
        const panel = make()
        stage(panel, clipUrl, otherClipUrl, "1/2")
        tryCompare(panel, "previewVideoReady", true, 10000)
        stage(panel, otherClipUrl, "", "2/2")
        verify(!panel.previewVideoReady)
        compare(shown(panel), "play placeholder")
        compare(part(panel, "previewVideo").opacity, 0)
        tryCompare(panel, "previewVideoReady", true, 10000)
        compare(String(part(panel, "previewPlayer").source), otherClipUrl)
    }

    // Steps quicker than the player's switch: the preview ends on the last
    // media, a video of it playing from its start.
    function test_quickStepsEndOnTheLastMedia_data() {
        return [
            { tag: "video, still, other video", steps: ["clip", "still", "other"], video: "other" },
            { tag: "video, still, same video", steps: ["clip", "still", "clip"], video: "clip" },
            { tag: "video, other video, still", steps: ["clip", "other", "still"], video: "" }
        ]
    }

    function test_quickStepsEndOnTheLastMedia(data) {
        const panel = make()
        const player = part(panel, "previewPlayer")
        const url = name => name === "clip" ? clipUrl : name === "other" ? otherClipUrl : stillUrl
        stage(panel, url(data.steps[0]), "", "1/3", true)
        tryCompare(panel, "previewVideoReady", true, 10000)
        waitScaled(200)
        stage(panel, url(data.steps[1]), "", "2/3", true)
        stage(panel, url(data.steps[2]), "", "3/3", true)
        verify(!panel.previewVideoReady)
        if (data.video === "") {
            tryCompare(player, "playbackState", MediaPlayer.StoppedState, 5000)
            compare(String(player.source), "")
            compare(shown(panel), "still")
        } else {
            // Read when the first frame makes it ready: a busy machine may
            // look later, with the clip well under way.
            let readyAt = -1
            const onReady = () => { if (panel.previewVideoReady && readyAt < 0) readyAt = player.position }
            panel.previewVideoReadyChanged.connect(onReady)
            tryCompare(panel, "previewVideoReady", true, 10000)
            panel.previewVideoReadyChanged.disconnect(onReady)
            compare(String(player.source), url(data.video))
            compare(player.playbackState, MediaPlayer.PlayingState)
            verify(readyAt >= 0 && readyAt < 200, "from its start: at " + readyAt + " ms")
        }
    }

    // A video that turns into a still or nothing leaves the player stopped.
    function test_videoToStillOrNothing_data() {
        return [{ tag: "still", to: "still" }, { tag: "closed", to: "" }]
    }

    function test_videoToStillOrNothing(data) {
        const panel = make()
        const player = part(panel, "previewPlayer")
        stage(panel, clipUrl, "", "1/2", true)
        tryCompare(panel, "previewVideoReady", true, 10000)
        if (data.to === "still")
            stage(panel, stillUrl, "", "2/2")
        else
            closed(panel)
        verify(!panel.previewVideoReady)
        tryCompare(player, "source", "", 5000)
        tryCompare(player, "playbackState", MediaPlayer.StoppedState, 5000)
        compare(shown(panel), data.to === "still" ? "still" : "image placeholder")
        // Late frames of the old video do not make the preview ready.
        waitScaled(400)
        verify(!panel.previewVideoReady)
        // A video after that starts from a cleared output.
        stage(panel, clipUrl, "", "1/2")
        compare(shown(panel), "play placeholder")
        tryCompare(panel, "previewVideoReady", true, 10000)
    }

    // A stage change that keeps the previewed text restarts nothing.
    function test_sameUrlKeepsPlaying_data() {
        return [
            { tag: "NEXT, second-to-last to last", next: true, before: ["still", "clip", "1/2"], after: ["clip", "", "2/2"] },
            { tag: "CUR, same file twice in a row", next: false, before: ["clip", "clip", "1/2"], after: ["clip", "", "2/2"] }
        ]
    }

    function test_sameUrlKeepsPlaying(data) {
        const panel = make({ showNextPreview: data.next })
        const url = name => name === "clip" ? clipUrl : name === "still" ? stillUrl : ""
        const player = part(panel, "previewPlayer")
        stage(panel, url(data.before[0]), url(data.before[1]), data.before[2], true)
        tryCompare(panel, "previewVideoReady", true, 10000)
        const restarts = createTemporaryObject(spyComponent, testCase, { target: player, signalName: "sourceChanged" })
        stage(panel, url(data.after[0]), url(data.after[1]), data.after[2], false)
        compare(panel.previewUrl, clipUrl)
        verify(panel.previewVideoReady)
        compare(restarts.count, 0)
        verify(!player.loops, "the loop follows the new media on stage")
        compare(shown(panel), "video")
    }

    Component { id: spyComponent; SignalSpy {} }

    // Stepping onto and past a 24-megapixel photo: a GUI-thread timer sees
    // no stall of the decode's length.
    // Stepping onto a 24-megapixel photo, as the media on stage (CUR) or as
    // the next one (NEXT), also away from a playing video: a GUI-thread timer
    // sees no stall of a decode's or a player stop's length (250-350 ms).
    // A busy machine adds stalls of its own, so a case passes when one of
    // three tries is clean; a real stall shows in every try. It slows the
    // decode too, so a gap passes below half the step's own time (from the
    // step to the photo shown), or 50 ms when that is more: a decode or stop
    // on the GUI thread is most of the step. The image cache
    // never answers for the photo: each try has a photo file of its own.
    function test_steppingKeepsInterfaceFluid_data() {
        return [
            { tag: "CUR", next: false, width: 220, before: ["still", "big"], after: ["big", "still"] },
            { tag: "NEXT", next: true, width: 212, before: ["still", "still"], after: ["still", "big"] },
            { tag: "CUR, from a playing video", next: false, width: 204, before: ["clip", "big"], after: ["big", "still"] }
        ]
    }

    function test_steppingKeepsInterfaceFluid(data) {
        const clean = step => step.gap < Math.max(50, step.stepMs / 2)
        const tries = []
        for (let attempt = 0; attempt < 3; ++attempt) {
            const photo = mediaMaker.makeTestStill("big-" + data.width + "-" + attempt + ".jpg", 6000, 4000)
            const step = largestGapOfStep(data, photo)
            tries.push(step)
            if (clean(step))
                break
        }
        const texts = tries.map(step => step.gap + " ms of a " + step.stepMs + " ms step").join(", ")
        console.log("largest GUI gap stepping onto a 6000x4000 JPEG (" + data.tag + "):", texts)
        verify(tries.some(clean), "largest gaps " + texts)
    }

    function largestGapOfStep(data, photo) {
        const panel = make({ showNextPreview: data.next, width: data.width })
        const url = name => name === "big" ? photo : name === "clip" ? clipUrl : stillUrl
        const still = part(panel, "previewStill")
        stage(panel, url(data.before[0]), url(data.before[1]), "1/3", true)
        if (panel.previewIsVideo)
            tryCompare(panel, "previewVideoReady", true, 10000)
        else
            tryCompare(still, "status", Image.Ready, 10000)
        gapProbe.start()
        wait(50)
        const stepped = Date.now()
        stage(panel, url(data.after[0]), url(data.after[1]), "2/3")
        compare(String(still.file), photo)
        tryCompare(still, "status", Image.Ready, 10000)
        const stepMs = Date.now() - stepped
        wait(100)
        gapProbe.stop()
        return { gap: gapProbe.largestGap, stepMs: stepMs }
    }

    Timer {
        id: gapProbe
        property double last: 0
        property double largestGap: 0
        interval: 1
        repeat: true
        onRunningChanged: if (running) { last = Date.now(); largestGap = 0 }
        onTriggered: {
            const now = Date.now()
            largestGap = Math.max(largestGap, now - last)
            last = now
        }
    }
}
