#pragma once
// The level strip of the sound element editor: the ruler with the playback range, one wave view per clip and
// the red playback pointer, over the whole element plus 100 frames. Clicks on the ruler move the pointer or
// scrub; presses on a clip select it and drag its start edge, its stop edge or the whole clip.

#include "SE_Ruler.h"
#include "SE_SoundLevelDlgData.h"
#include "SE_View.h"
#include "SpanLayout.h"

#include <memory>
#include <vector>

class SE_MediaSoundPlayerIntrf;
class SE_SoundLevelEditorDlg;

// One drag of a clip in the level strip, from the press to the release.
class SE_SoundLevelDragOperation
{
public:
    SE_SoundLevelDragOperation(SE_SoundLevelDlgData* data, long clip) : m_data(data), m_clip(clip) {}
    SE_SoundLevelDragOperation(SE_SoundLevelDragOperation const&) = delete;
    SE_SoundLevelDragOperation& operator=(SE_SoundLevelDragOperation const&) = delete;
    virtual ~SE_SoundLevelDragOperation() = default;

    // frame: 0-based, snapped to the nearest frame boundary.
    virtual void MouseDragged(long frame) = 0;
    // Commits the change to the model.
    virtual void MouseUp() = 0;
    // Where a clip lies while the drag runs.
    virtual void GetStartAndStopFrame(long clip, long& start, long& stop) const = 0;

protected:
    SE_SoundLevelDlgData* m_data;
    long m_clip;
};

class SE_SoundLevelDragStartFrame : public SE_SoundLevelDragOperation
{
public:
    SE_SoundLevelDragStartFrame(SE_SoundLevelDlgData* data, long clip, long frame);
    void MouseDragged(long frame) override;
    void MouseUp() override;
    void GetStartAndStopFrame(long clip, long& start, long& stop) const override;

private:
    long m_current;
};

class SE_SoundLevelDragStopFrame : public SE_SoundLevelDragOperation
{
public:
    SE_SoundLevelDragStopFrame(SE_SoundLevelDlgData* data, long clip, long frame);
    void MouseDragged(long frame) override;
    void MouseUp() override;
    void GetStartAndStopFrame(long clip, long& start, long& stop) const override;

private:
    long m_current;
};

class SE_SoundLevelDragClip : public SE_SoundLevelDragOperation
{
public:
    SE_SoundLevelDragClip(SE_SoundLevelDlgData* data, long clip, long frame);
    void MouseDragged(long frame) override;
    void MouseUp() override;
    void GetStartAndStopFrame(long clip, long& start, long& stop) const override;

private:
    void InitSpanList(long start);

    long m_grabOffset;
    std::vector<SpanLayout::Span> m_spans;
    SpanLayout::Span m_span;
};

class SE_SoundLevelView : public SE_View, public SE_DataObserverInterface
{
public:
    static constexpr int kId = SE_ViewCode('T', 'r', 'a', 'c');
    // The clip views lie below the ruler.
    static constexpr int kClipTop = 23;
    // Frames shown after the last clip.
    static constexpr long kTrailingFrames = 100;

    enum drag_type : int
    {
        eDragStartFrame = 0,
        eDragStopFrame = 1,
        eDragClip = 2
    };
    enum PointerScrollType : int
    {
        eKeepPlace = 0,
        eShowAtRight = 1,
        eShowAtLeft = 2
    };

    SE_SoundLevelView(SE_SoundLevelDlgData* data, int height);
    ~SE_SoundLevelView() override;

    void OnUpdateSoundData(SE_UpdateData const& data) override;
    virtual void SetController(SE_SoundLevelEditorDlg* controller) { m_controller = controller; }

    void SetPlaybackPointer(int frame, PointerScrollType scroll);
    int GetPlaybackPointer() const { return m_pointer; }
    void ExtendPlaybackRange();
    void UpdateDisplay();
    void ReInitDisplay();

    // x in the strip's coordinates.
    void StartDrag(drag_type type, long clip, int x);
    void StopDrag();
    bool InDrag() const { return m_drag != nullptr; }

    void StartScrubbing();
    void StopScrubbing();
    // 0-based frame.
    void DoScrub(int frame);
    bool IsScrubbing() const { return m_scrubbing; }
    bool HasScrubPlayer() const { return m_scrubPlayer != nullptr; }

    // What the clip views ask of their strip.
    void GetStartAndStopFrame(long clip, long& start, long& stop) const;
    void GetStartAndStopTime(long clip, float& start, float& stop) const;
    bool BufferIsSelected(long clip) const;
    unsigned long GetZorvaneSoundColor() const;
    long GetFrameRate() const;
    long GetLooping(long clip) const;
    float GetPixelPerFrame() const;
    void SetSelection(long clip);
    void DrawWave(long clip, PL_DeviceContext& dc, float pixelsPerSecond, UT_Point const& topLeft,
                  UT_Size const& size, float fromTime, float toTime) const;

    SE_Ruler* GetRuler() const { return m_ruler; }
    SE_SoundLevelDlgData* GetData() const { return m_data; }

    void MouseDown(int x, int y) override;
    void Draw(PL_DeviceContext& dc, bool overlayOnly) override;
    void ResizeImageBy(int dw, int dh) override;

protected:
    void OnCreateInit() override;
    void OnMouseUp(int x, int y) override;
    void OnPulse() override;

private:
    int PointerX(int frame) const;
    int StripWidth() const;
    void ApplyScrollUnit();

    SE_Ruler* m_ruler = nullptr;
    SE_SoundLevelDlgData* m_data;
    SE_SoundLevelEditorDlg* m_controller = nullptr;
    int m_pointer = 1;
    SE_PlaybackPointerDisplay m_pointerDisplay{true};
    int m_clipHeight;
    bool m_scrubbing = false;
    int m_dragOffset = 0;
    std::unique_ptr<SE_SoundLevelDragOperation> m_drag;
    std::unique_ptr<SE_MediaSoundPlayerIntrf> m_scrubPlayer;
};

// One clip inside the level strip: its waveform once per loop and its start and stop markers.
class SE_WaveViewForSoundLevel : public SE_View
{
public:
    // The edge bands in which a press drags an edge rather than the clip.
    static constexpr int kEdgeBand = 8;

    explicit SE_WaveViewForSoundLevel(int height);

    void SetDisplayData(long index);
    void UpdateDisplay();
    long GetIndex() const { return GetId() - 1; }
    void ResizeViewBy(int dw, int dh) override { SE_View::ResizeViewBy(dw, dh); }

protected:
    void OnDraw(PL_DeviceContext& dc) override;
    void OnMouseDown(int x, int y) override;
    void OnMouseUp(int x, int y) override;
    bool OnAdjustCursor(int x, int y) override;

private:
    SE_SoundLevelView* Level() const;
    void DrawWave(PL_DeviceContext& dc);
    void DrawStartFrame(PL_DeviceContext& dc, bool selected, long frame);
    void DrawStopFrame(PL_DeviceContext& dc, bool selected, long frame);

    int m_height;
};
