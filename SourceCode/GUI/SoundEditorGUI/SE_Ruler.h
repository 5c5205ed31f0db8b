#pragma once
// The ruler across the top of a sound-editor strip: frames in the level strip, seconds in the single-sound
// strip, with ticks and labels at a density chosen from the scale, and in the level strip the playback range
// as a bar with two diamond handles the user drags.

#include "SE_View.h"

class QPixmap;
class SE_SoundLevelDlgData;

class SE_Ruler : public SE_View
{
public:
    static constexpr int kHeight = 22;
    static constexpr int kId = SE_ViewCode('R', 'u', 'l', 'r');

    enum Handle : int
    {
        eNoHandle = 0,
        eRangeStart = 1,
        eRangeEnd = 2
    };

    explicit SE_Ruler(SE_SoundLevelDlgData* data);

    void SetRulerData(float origin, float maximum, float pixelsPerUnit, float unit, int precision);
    int GetValuePosition(float value) const;
    float CalcValue(int x) const;
    void EnableRange(bool on);
    bool RangeShown() const { return m_rangeShown; }
    // Pixels and value between two ticks, and every how many ticks one is major (0: all).
    void CalcRulerDivision(float& pixelStep, float& valueStep, long& subdivision) const;
    int GetDraggedHandle() const { return m_handle; }
    float GetMaximum() const { return m_maximum; }

protected:
    void OnCreateInit() override;
    void OnDraw(PL_DeviceContext& dc) override;
    void OnMouseDown(int x, int y) override;
    void OnMouseUp(int x, int y) override;
    void OnPulse() override;

private:
    SE_SoundLevelDlgData* m_data;
    float m_origin = 0.0f;
    float m_maximum = 0.0f;
    float m_pixelsPerUnit = 0.0f;
    float m_unit = 0.0f;
    int m_precision = 0;
    bool m_rangeShown = false;
    int m_handle = eNoHandle;
    int m_lastValue = 0;
};

// The red playback pointer of a strip. It keeps the picture under its last position, so that moving it
// redraws nothing but itself.
class SE_PlaybackPointerDisplay
{
public:
    explicit SE_PlaybackPointerDisplay(bool withHandle);
    ~SE_PlaybackPointerDisplay();
    SE_PlaybackPointerDisplay(SE_PlaybackPointerDisplay const&) = delete;
    SE_PlaybackPointerDisplay& operator=(SE_PlaybackPointerDisplay const&) = delete;

    // Between top and bottom at x, in the device context's coordinates; restore puts back the picture under
    // the previous position first.
    void DrawPointer(PL_DeviceContext& dc, int top, int bottom, int x, bool restore);
    int GetLastX() const { return m_lastX; }

private:
    int m_lastX = -1;
    QPixmap* m_saved = nullptr;
    bool m_withHandle;
};
