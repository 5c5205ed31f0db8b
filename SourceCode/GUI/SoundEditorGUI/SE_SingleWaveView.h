#pragma once
// The wave strip of the sound element editor: the selected clip's whole sound under a ruler in seconds, with
// the played stretch as a coloured band, its repetitions, the volume envelope with handles and the start and
// stop frame markers. Presses drag the stretch's edges, the whole stretch, the stop frame or envelope points;
// a press on the pointer in the ruler scrubs.

#include "SE_Ruler.h"
#include "SE_SoundBufferDesc.h"
#include "SE_View.h"

#include <memory>

class SE_MediaSoundPlayerIntrf;
class SE_SoundLevelDlgData;

// One drag in the wave strip. The getters answer the live values, which the strip draws while the model still
// holds the old ones.
class SE_SoundBufferDragOperation
{
public:
    SE_SoundBufferDragOperation(SE_SoundLevelDlgData* data, long clip) : m_data(data), m_clip(clip) {}
    SE_SoundBufferDragOperation(SE_SoundBufferDragOperation const&) = delete;
    SE_SoundBufferDragOperation& operator=(SE_SoundBufferDragOperation const&) = delete;
    virtual ~SE_SoundBufferDragOperation() = default;

    // View coordinates of the strip.
    virtual void MouseDragged(UT_Point const& point) = 0;
    virtual void MouseUp() = 0;
    virtual float GetCurrentStopTime() const;
    virtual float GetCurrentStartTime() const;
    virtual long GetCurrentStopFrame() const;
    virtual bool GetCurrentEnvelope(SE_EnvelopeDesc& envelope) const;

protected:
    SE_SoundLevelDlgData* m_data;
    long m_clip;
};

class SE_SoundBufferDragStartStopTime : public SE_SoundBufferDragOperation
{
public:
    enum Drag_Type : int
    {
        eStart = 0,
        eStop = 1,
        // Start or stop, decided by the first movement.
        eStartOrStop = 2,
        eBoth = 3
    };

    SE_SoundBufferDragStartStopTime(SE_SoundLevelDlgData* data, long clip, Drag_Type type, int x);
    void MouseDragged(UT_Point const& point) override;
    void MouseUp() override;
    float GetCurrentStartTime() const override { return m_start; }
    float GetCurrentStopTime() const override { return m_stop; }
    Drag_Type GetType() const { return m_type; }

private:
    Drag_Type m_type;
    float m_pressTime;
    float m_start;
    float m_stop;
};

class SE_SoundBufferDragStopFrame : public SE_SoundBufferDragOperation
{
public:
    SE_SoundBufferDragStopFrame(SE_SoundLevelDlgData* data, long clip);
    void MouseDragged(UT_Point const& point) override;
    void MouseUp() override;
    long GetCurrentStopFrame() const override { return m_stopFrame; }

private:
    long m_stopFrame;
};

class SE_SoundBufferDragEnvelopePoint : public SE_SoundBufferDragOperation
{
public:
    // Points dragged this far outside the lane rectangle are removed.
    static constexpr int kRemoveDistance = 40;

    // index -1 adds a point at the press.
    SE_SoundBufferDragEnvelopePoint(SE_SoundLevelDlgData* data, long clip, int index, bool upper, int x,
                                    UT_Rect const& lane);
    void MouseDragged(UT_Point const& point) override;
    void MouseUp() override;
    bool GetCurrentEnvelope(SE_EnvelopeDesc& envelope) const override;
    int GetPointIndex() const { return m_index; }

private:
    SE_EnvelopeDesc m_current{8};
    SE_EnvelopeDesc m_atPress{8};
    bool m_upper;
    float m_pressTime;
    int m_index;
    UT_Rect m_lane;
};

class SE_WaveViewWithSel : public SE_View
{
public:
    static constexpr int kTolerance = 8;

    SE_WaveViewWithSel();
    ~SE_WaveViewWithSel() override;

    void SetDisplayData(SE_SoundLevelDlgData* data);
    void UpdateDisplaySize(int height);
    float GetNbOfSecondWidth() const;
    float GetSelectionStartTime() const;
    float GetSelectionStopTime() const;
    long GetSelectionStopFrame() const;
    bool GetSelectionEnvelope(SE_EnvelopeDesc& envelope) const;
    void CalcSelRect(UT_Rect& selRect, UT_Rect& loopRect, float pixelsPerSecond) const;
    static bool DoLineHitDetection(int x, int y, UT_Point const& p1, UT_Point const& p2);
    SE_SoundBufferDragOperation* GetDrag() const { return m_drag.get(); }
    // Where the envelope levels and the stop marker are drawn, for a loop rectangle.
    static int UpperY(UT_Rect const& r, float level);
    static int LowerY(UT_Rect const& r, float level);
    int StopMarkerX(UT_Rect const& r, float pixelsPerSecond) const;

protected:
    void OnDraw(PL_DeviceContext& dc) override;
    void OnMouseDown(int x, int y) override;
    void OnMouseUp(int x, int y) override;
    bool OnAdjustCursor(int x, int y) override;
    void OnPulse() override;

private:
    bool HasSelection() const;
    void DrawWave(PL_DeviceContext& dc, UT_Rect const& loop, float pps);
    void DrawEnvelope(PL_DeviceContext& dc, UT_Rect const& loop, float pps);
    void DrawStartFrame(PL_DeviceContext& dc, UT_Rect const& loop);
    void DrawStopFrame(PL_DeviceContext& dc, UT_Rect const& loop, float pps);
    std::unique_ptr<SE_SoundBufferDragOperation> HitTest(int x, int y);

    SE_SoundLevelDlgData* m_data = nullptr;
    std::unique_ptr<SE_SoundBufferDragOperation> m_drag;
};

class SE_SingleWaveView : public SE_View
{
public:
    static constexpr int kId = SE_ViewCode('S', 'W', 'a', 'v');
    enum PointerScrollType : int
    {
        eKeepPlace = 0,
        eShowAtRight = 1,
        eShowAtLeft = 2
    };

    explicit SE_SingleWaveView(int height);
    ~SE_SingleWaveView() override;

    void SetDisplayData(SE_SoundLevelDlgData* data);
    void UpdateDisplay();
    void SetPlaybackPointer(float time, PointerScrollType scroll);
    void ResetPlayBackPointer() { m_pointerTime = 0.0f; }
    float GetPointerTime() const { return m_pointerTime; }
    void StartScrubbing(float time);
    void DoScrub(float time);
    void StopScrubbing();
    bool IsScrubbing() const { return m_scrubbing; }
    bool HasScrubPlayer() const { return m_scrubPlayer != nullptr; }
    SE_Ruler* GetRuler() const { return m_ruler; }
    SE_WaveViewWithSel* GetWaveView() const { return m_wave; }

    void MouseDown(int x, int y) override;
    void Draw(PL_DeviceContext& dc, bool onlyPointer) override;
    void ResizeImageBy(int dw, int dh) override;

protected:
    void OnCreateInit() override;
    void OnMouseUp(int x, int y) override;
    void OnPulse() override;

private:
    SE_Ruler* m_ruler = nullptr;
    SE_WaveViewWithSel* m_wave = nullptr;
    SE_SoundLevelDlgData* m_data = nullptr;
    float m_pointerTime = -1.0f;
    SE_PlaybackPointerDisplay m_pointerDisplay{true};
    int m_height;
    bool m_scrubbing = false;
    int m_pressX = 0;
    std::unique_ptr<SE_MediaSoundPlayerIntrf> m_scrubPlayer;
};
