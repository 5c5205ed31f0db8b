#pragma once
// The sound of a Flash export. Sound levels marked for streaming are mixed into one 22050 Hz 16-bit stereo
// track cut into one ADPCM block per movie frame; every other sound level gives event sounds: one
// DefineSound per sound file (its MP3 bytes when the format can carry them, ADPCM otherwise), started by a
// StartSound in the frame where its cell begins.

#include "AS_SoundLevel.h"
#include "SE_SoundData.h"
#include "UT_SharedPtr.h"

#include <map>

class AS_CellIterator;
class FL_FlashExport;
class FL_SizeReporter;
class SE_SoundBufferIntrf;
class flaBuffer;
class flaFrame;
class flaMovie;
class flaSound;

class FL_ExportSound
{
public:
    FL_ExportSound(FL_FlashExport& owner, flaMovie& movie, FL_SizeReporter& reporter);
    FL_ExportSound(FL_ExportSound const&) = delete;
    FL_ExportSound& operator=(FL_ExportSound const&) = delete;
    ~FL_ExportSound();

    // Planning pass, once per scene: the streamed pieces of the scene's visible levels, the scene starting
    // at movie frame frameOffset.
    void CollectStreamedSounds(AS_CellIterator const& iterator, unsigned int frameOffset,
                               bool withMediaLinks);
    bool AlreadyExportAsStream(SE_SoundBufferIntrf* buffer) const;
    // Once, after every scene was collected: the stream blocks of the movie's frames.
    void ExportAllStreams(int frameCount);
    // The event sound of a level at a frame: its start at the first frame of a piece, a stop at its last
    // frame when the looping sound would outlast it.
    void ExportLevel(flaFrame& frame, unsigned int f, AS_SoundLevel* level, unsigned int costCode);

    AS_SoundCol const& GetStreamColumn() const { return m_column; }

    // The samples per channel of one stream block at a frame rate.
    static unsigned int SamplesPerFrame(int frameRate);
    // The SWF rate a sound of this rate is converted to.
    static unsigned int NearestRate(unsigned long rate);
    // Codes n samples per channel as an ADPCM buffer of wanted samples, the missing ones silent.
    static void MakeADPCMBuffer(short const* samples, unsigned int n, unsigned int wanted,
                                unsigned int channels, flaBuffer& buffer);
    // A new ADPCM sound of the whole sound data, or null when it cannot be read.
    static flaSound* ConvertSoundADPCM(UT_SharedPtr<SE_SoundData> const& data);

private:
    std::map<SE_SoundData*, flaSound*> m_sounds;
    FL_FlashExport& m_export;
    flaMovie& m_movie;
    FL_SizeReporter& m_reporter;
    AS_SoundCol m_column;
    int m_firstFrame = 0;
    bool m_collected = false;
};
