#pragma once
// The edited copy of one sound level that the sound editors share: where each clip lies on the frames, which
// stretch of its sound it plays, how often, how loud and under which envelope, its mouths, and the editor's
// view state (selection, zoom, playback range, scrubbing). It edits a list of cells that the caller owns;
// whether the edits reach the scene is for the caller's command to decide. Every change is announced with
// one word of flags, so that each view refreshes only what changed.

#include "OB_Observable.h"
#include "SE_SoundBufferDesc.h"
#include "SE_SoundData.h"
#include "UT_String.h"

#include <map>
#include <memory>
#include <vector>

class AS_DopeSheetSoundCell;
class AS_SoundCol;
class PL_DeviceContext;
class QWidget;
class SE_SoundBufferIntrf;
class UT_Point;
class UT_Size;

class SE_UpdateData
{
public:
    enum Flags : unsigned
    {
        eSelection = 1,
        eTime = 2,
        eBuffers = 4,
        eFrames = 8,
        eLooping = 16,
        eEnvelope = 32,
        eZoom = 64,
        eRange = 128
    };

    explicit SE_UpdateData(unsigned flags) : m_flags(flags) {}
    unsigned GetFlags() const { return m_flags; }
    bool Has(unsigned bits) const { return (m_flags & bits) != 0; }

private:
    unsigned m_flags;
};

class SE_DataObserverInterface
{
public:
    virtual ~SE_DataObserverInterface() = default;
    virtual void OnUpdateSoundData(SE_UpdateData const& data) = 0;
};

class SE_SoundLevelDlgData : public OB_Observable<SE_DataObserverInterface, SE_UpdateData const,
                                                  &SE_DataObserverInterface::OnUpdateSoundData>
{
public:
    // Mouth codes of the lip-sync cells.
    enum Mouth : int
    {
        eMouthA = 1,
        eMouthB,
        eMouthC,
        eMouthD,
        eMouthE,
        eMouthF,
        eMouthG,
        eMouthX
    };

    SE_SoundLevelDlgData();
    SE_SoundLevelDlgData(SE_SoundLevelDlgData const&) = delete;
    SE_SoundLevelDlgData& operator=(SE_SoundLevelDlgData const&) = delete;
    ~SE_SoundLevelDlgData() override;

    // Whether the reduced editor's scales and clamps apply (a product switch).
    static bool SimpleEditorMode();

    void SetPars(std::vector<AS_DopeSheetSoundCell>* cells, bool* streamed, long frameRate,
                 unsigned long soundColour);

    unsigned long GetZorvaneSoundColor() const { return m_soundColour; }
    long GetFrameRate() const { return m_frameRate; }
    int GetSelection() const { return m_selection; }
    long GetNbOfBuffer() const;
    bool ScrubbingEnabled() const { return m_scrubbing; }
    void SetScrubbing(bool on) { m_scrubbing = on; }
    bool Streamed() const { return m_streamed && *m_streamed; }
    void SetStreamed(bool on);
    void GetRange(float& start, float& end) const;
    void GetPlaybackRangeSelection(long& start, long& end) const;
    float GetSecondsAcross() const { return m_secondsAcross; }
    void SetSecondsAcross(float seconds) { m_secondsAcross = seconds; }
    float GetZoomFactor() const { return m_zoom; }

    long GetStartFrame(long index) const;
    long GetStopFrame(long index) const;
    float GetStartTime(long index) const;
    float GetStopTime(long index) const;
    float GetVolume(long index) const;
    long GetLooping(long index) const;
    bool GetEnvelope(long index, SE_EnvelopeDesc& envelope) const;
    SE_SoundBufferIntrf* GetSoundBuffer(long index) const;
    bool GetSoundFormat(long index, SE_SoundData::SoundFormat& format) const;
    bool GetFileName(long index, UT_String& name) const;
    // The whole description of a clip; the default one for an index out of range.
    SE_SoundBufferDesc GetSoundDesc(long index) const;
    long GetFirstStartFrame() const;
    long GetLastStopFrame() const;

    void SetSoundDesc(long index, SE_SoundBufferDesc const& desc);
    void SetSelection(int index);
    void SetRange(float start, float end);
    void SetZoomFactor(float zoom);
    float GetPixelPerSecond() const;
    float GetPixelPerFrame() const;

    // The value the matching setter would store, without changing anything.
    long ClipStartFrame(long index, long frame) const;
    long ClipStopFrame(long index, long frame) const;
    float ClipStartTime(long index, float time) const;
    float ClipStopTime(long index, float time) const;

    void SetStartFrame(long index, long frame);
    void SetStopFrame(long index, long frame);
    void SetStartTime(long index, float time);
    void SetStopTime(long index, float time);
    void SetStartTimeStopTime(long index, float start, float stop);
    void SetLooping(long index, long count);
    void SetVolume(long index, float volume);
    void SetEnvelope(long index, SE_EnvelopeDesc const& envelope);

    bool InsertIsOK(long frame) const;
    // fileName empty: the user chooses one file.
    void ImportSoundBuffer(long frame, QWidget* parent, UT_String const& fileName);
    void EraseSoundBuffer(long index);
    // Clip index to new start frame; refused as a whole when clips would overlap or share a start.
    void MoveSounds(std::map<long, long> const& moves);

    void ComputeLipSync(long index, QWidget* parent);
    bool LipSyncExistAtFrame(long frame) const;
    bool GetLipSyncInfo(long frame, UT_String& name, int& mouth) const;
    void SetLipSyncInfo(long frame, int mouth);

    void DrawWave(long index, PL_DeviceContext& dc, float pixelsPerSecond, UT_Point const& topLeft,
                  UT_Size const& size, float fromTime, float toTime, unsigned long colour,
                  bool twoLanes) const;
    // The clips' buffers in list order, for the level player; dropped whenever clips come or go.
    AS_SoundCol& InitLevelPlayBack();

    static void CalculateNewRange(long oldIndex, long newIndex, long oldStart, long oldStop, long newStart,
                                  long newStop, float& rangeStart, float& rangeEnd);

private:
    bool Valid(long index) const;
    AS_DopeSheetSoundCell* CellCoveringFrame(long frame) const;
    float Duration(long index) const;
    void Notify(unsigned flags);
    void DropLevelPlayBack();

    std::vector<AS_DopeSheetSoundCell>* m_cells = nullptr;
    std::unique_ptr<AS_SoundCol> m_levelPlayBack;
    bool* m_streamed = nullptr;
    unsigned long m_soundColour = 0;
    long m_frameRate = 12;
    float m_zoom = 1.0f;
    float m_secondsAcross = 250.0f;
    int m_selection = -1;
    float m_rangeStart = 0.0f;
    float m_rangeEnd = 0.0f;
    bool m_scrubbing = false;
};
