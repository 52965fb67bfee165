#pragma once

#include <QMediaPlayer>
#include <QVideoSink>

#include "clips/clipplayer.h"

// A clip with sound looping as the stage plays one: the stage's clip player
// (the picture alone, decoded into a video sink) with its sound track a voice
// of the same sound engine the samples play through.
class StageClip {
public:
    StageClip(const QString& path, ClipSound* sound) : url(QUrl::fromLocalFile(path))
    {
        player.setVideoSink(&pictures);
        player.setSound(sound);
        player.setLoops(true);
        QObject::connect(&pictures, &QVideoSink::videoFrameChanged, &pictures, [this] { ++frames; });
    }
    void play() { player.play(url); }
    bool isPlaying() const { return player.playbackState() == QMediaPlayer::PlayingState; }
    QString error() const { return player.errorString(); }
    int framesShown() const { return frames; }

private:
    const QUrl url;
    QVideoSink pictures;
    ClipPlayer player;
    int frames = 0;
};
