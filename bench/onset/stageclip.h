#pragma once

#include <QAudioOutput>
#include <QMediaPlayer>
#include <QVideoSink>

// A clip with sound looping as the stage plays one: a media player with an
// audio output of its own (GStreamer), its pictures decoded into a video
// sink.
class StageClip {
public:
    explicit StageClip(const QString& path)
    {
        player.setAudioOutput(&output);
        player.setVideoSink(&pictures);
        player.setLoops(QMediaPlayer::Infinite);
        player.setSource(QUrl::fromLocalFile(path));
        QObject::connect(&pictures, &QVideoSink::videoFrameChanged, &pictures, [this] { ++frames; });
    }
    ~StageClip()
    {
        // Taken apart as the stage does, so that the teardown does not crash.
        player.stop();
        player.setSource(QUrl());
        player.setAudioOutput(nullptr);
    }
    void play() { player.play(); }
    bool isPlaying() const { return player.playbackState() == QMediaPlayer::PlayingState; }
    QString error() const { return player.errorString(); }
    int framesShown() const { return frames; }

private:
    QAudioOutput output;
    QVideoSink pictures;
    QMediaPlayer player;
    int frames = 0;
};
