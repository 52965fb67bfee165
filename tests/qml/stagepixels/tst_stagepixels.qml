import QtQuick
import QtTest
import QtMultimedia
import Vantrelo
import VantreloTest
import "../common"

// What the audience sees, grabbed from the stage window (xcb under Xvfb, real
// video frames): each switch goes from one picture straight to the next.
VantreloTestCase {
    id: testCase
    name: "StagePixels"

    property FakeBackend backend: null
    property StageWindow stage: null
    property string media: ""

    Component {
        id: backendComponent
        FakeBackend {}
    }

    Component {
        id: stageComponent
        StageWindow {}
    }

    // One window for the whole run, as in the application: players are
    // never torn down between tests.
    function initTestCase() {
        backend = backendComponent.createObject(testCase);
        media = backend.stageMediaFolder();
        verify(media !== "");
        stage = stageComponent.createObject(testCase, { backend: backend });
    }

    function cleanup() {
        backend.setState({ stageActive: false });
        // The players are released a moment after the stage closes.
        waitScaled(200);
    }

    function activeSurface() { return stage.surfaceAt(stage.activeSurfaceIndex); }
    function activePlayer() { return findChild(activeSurface(), "surfacePlayer"); }

    function request(file, video, repeats) {
        backend.setState({ currentMediaIsVideo: !!video });
        backend.setState({ currentMediaRepeats: !!repeats });
        backend.setState({ currentMediaUrl: media + file });
        backend.setState({ stageActive: true });
        backend.stageChanged();
    }

    // The picture in the middle of the stage, by which primaries are on:
    // "black", "red", "green", "blue", "cyan", "magenta", "yellow", "white".
    function centreColour() {
        const image = grabImage(stage.contentItem);
        const p = image.pixel(Math.floor(image.width / 2), Math.floor(image.height / 2));
        const names = ["black", "blue", "green", "cyan", "red", "magenta", "yellow", "white"];
        return names[(p.r > 0.5 ? 4 : 0) + (p.g > 0.5 ? 2 : 0) + (p.b > 0.5 ? 1 : 0)];
    }

    function describe() {
        let text = "active " + stage.activeSurfaceIndex;
        for (let i = 0; i < 2; ++i) {
            const s = stage.surfaceAt(i);
            const p = findChild(s, "surfacePlayer");
            text += "; surface " + i + " " + s.mediaUrl + " ready " + s.frameReady + " player "
                    + p.source + " state " + p.playbackState + " status " + p.mediaStatus + " error " + p.errorString;
        }
        return text;
    }

    // Switches to a media and grabs the stage at every turn of the event
    // loop until the new picture has stayed for several grabs.
    function switchTo(file, video, repeats, expected) {
        const before = centreColour();
        request(file, video, repeats);
        const seen = [];
        let settled = 0;
        // Grabs are slow on a busy machine: the deadline leaves room for many.
        const deadline = Date.now() + ceiling;
        while (settled < 8 && Date.now() < deadline) {
            const colour = centreColour();
            seen.push(colour);
            settled = colour === expected ? settled + 1 : 0;
            wait(1);
        }
        const foreign = seen.filter(c => c !== before && c !== expected);
        compare(foreign, [], "to " + file + " from " + before + ", grabs: " + seen.join(" "));
        compare(seen[seen.length - 1], expected, describe() + " grabs: " + seen.slice(0, 20).join(" "));
    }

    function test_noBlackBetweenMedia() {
        switchTo("red.png", false, false, "red");
        switchTo("green.jpg", false, false, "green");
        switchTo("cyan.mp4", true, false, "cyan");
        switchTo("white space.png", false, false, "white");
        switchTo("magenta-once.mp4", true, false, "magenta");
        switchTo("yellow-loop.mp4", true, true, "yellow");
        switchTo("blue.jpg", false, false, "blue");
    }

    function test_brokenImageShowsBlack() {
        switchTo("red.png", false, false, "red");
        switchTo("broken.png", false, false, "black");
    }

    function test_brokenVideoLeavesPreviousMedia() {
        switchTo("green.jpg", false, false, "green");
        request("broken.mp4", true);
        waitScaled(1500);
        compare(centreColour(), "green");
    }

    function test_loopingVideoLoops() {
        switchTo("yellow-loop.mp4", true, true, "yellow");
        const player = activePlayer();
        let wrapped = false;
        let last = player.position;
        // One loop of the clip, with room for a busy machine.
        const deadline = Date.now() + ceiling;
        while (!wrapped && Date.now() < deadline) {
            wait(20);
            wrapped = player.position < last;
            last = player.position;
        }
        verify(wrapped, "the position went back to the start");
        compare(player.playbackState, MediaPlayer.PlayingState);
        compare(centreColour(), "yellow");
    }

    function test_videoPlayedOnceHoldsLastFrame() {
        switchTo("magenta-once.mp4", true, false, "magenta");
        tryCompare(activePlayer(), "playbackState", MediaPlayer.StoppedState, 3000);
        waitScaled(300);
        compare(centreColour(), "magenta");
    }

    function test_clearSurfaceLeavesNoFrameNoSound() {
        switchTo("sound.mp4", true, false, "cyan");
        const surface = activeSurface();
        const player = activePlayer();
        tryVerify(() => player.hasAudio, 3000);
        surface.clearSurface();
        verify(player.playbackState !== MediaPlayer.PlayingState, "silent at once");
        compare(centreColour(), "black");
        // Emptied a moment later.
        tryCompare(player, "source", "", 2000);
        verify(player.playbackState !== MediaPlayer.PlayingState);
        compare(centreColour(), "black");

        // A later video in the same surface shows none of the earlier one.
        surface.loadMedia(media + "magenta-once.mp4", true, false, stage.layoutGeneration);
        stage.activeSurfaceIndex = surface.surfaceIndex;
        const seen = [];
        const deadline = Date.now() + ceiling;
        while (seen.indexOf("magenta") < 0 && Date.now() < deadline) {
            seen.push(centreColour());
            wait(1);
        }
        compare(seen.filter(c => c !== "black" && c !== "magenta"), [], "grabs: " + seen.join(" "));
    }
}
