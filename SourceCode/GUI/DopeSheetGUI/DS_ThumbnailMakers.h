#pragma once
// The pictures of sound and media cells, made on demand for one cell, and the mouth pictures of lip-sync
// cells, loaded once.
#include <QPixmap>
#include <QString>

class AS_MediaLinkLevelObj;
class AS_SoundLevel;

class DS_SoundThumbnailMgr
{
public:
    // The waveform of the frame's sound on the background (a 0x00BBGGRR colour), 64 by 50 pixels.
    static QPixmap GetPixmap(AS_SoundLevel const* level, int frame, unsigned long background);
};

class DS_MediaThumbnailMgr
{
public:
    // The frame of the linked media under the cell on the background, 50 by 50 pixels.
    static QPixmap GetPixmap(AS_MediaLinkLevelObj const* level, int frame, unsigned long background);
};

// A mouth picture of the resources, loaded on first use and kept.
QPixmap DS_MouthImage(QString const& path);
