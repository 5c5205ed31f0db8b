#pragma once
// The template browser's preview: the shown item (a library template, a scene or a drawing) frame by frame,
// with a slider, play and stop at the project's frame rate, and a cache of the rendered frames.

// The meta-object compiler cannot read the model's C++20 headers; it needs none of them.
#ifndef Q_MOC_RUN
#include "TB_ItemRecords.h"
#endif

#include <QPixmap>
#include <QWidget>

#include <map>
#include <memory>

class AS_MediaObj;
class QCheckBox;
class QHBoxLayout;
class QLabel;
class QSlider;
class QTimer;
class QToolButton;
class SR_BitMapCanvasQImage;
class SR_BitMapRenderer;
class VS_FrameRenderer;

class TB_PreviewCtrl : public QWidget
{
    Q_OBJECT
public:
    static constexpr long long kCacheBytes = 20000000;

    TB_PreviewCtrl(TB_ItemCol& items, QWidget* parent);
    ~TB_PreviewCtrl() override;

    void SetAnimationSet(CAnimationSetObj* set) { m_set = set; }
    void SelectItem(TB_ItemId const& id);
    void ClearSelection() { SelectItem(0); }
    void Refresh();
    TB_ItemId GetSelectedItemId() const { return m_shown; }
    void Enable();
    void StopTimer();
    void RedrawPreview();
    void DrawFrame(int frame);
    void SizeUI(bool show, int width, int height);

    int FrameCount() const { return m_frames; }
    int CurrentFrame() const { return m_frame; }
    int TimerInterval() const;
    bool IsPlaying() const;
    QSize PreviewSize() const { return QSize(m_width, m_height); }
    std::size_t CachedFrames() const { return m_cache.size(); }
    QPixmap ShownPicture() const;

protected slots:
    void OnTimeout();
    void OnPlay();
    void OnStop();
    void OnPlayStop(bool checked);
    void OnEnableButton(bool checked);
    void OnFrameSliderValueChanged(int value);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void ReleaseMedia();

    TB_ItemCol& m_items;
    CAnimationSetObj* m_set = nullptr; // not owned
    TB_ItemId m_shown = 0;
    AS_MediaObj* m_media = nullptr; // handed back to the project's media manager
    int m_frames = 0;
    int m_frame = 0;
    int m_width = 40;
    int m_height = 40;
    std::map<int, QPixmap> m_cache;
    bool m_previewable = false;
    bool m_enabled = true;
    QTimer* m_timer;
    std::unique_ptr<SR_BitMapCanvasQImage> m_canvas;
    std::unique_ptr<SR_BitMapRenderer> m_renderer;
    std::unique_ptr<VS_FrameRenderer> m_frameRenderer;
    QLabel* m_label;
    QCheckBox* m_enableButton;
    QSlider* m_slider;
    QToolButton* m_playStop;
    QHBoxLayout* m_controls;
};
