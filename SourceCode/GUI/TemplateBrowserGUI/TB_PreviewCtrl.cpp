#include "TB_PreviewCtrl.h"

#include "AS_CellIterator.h"
#include "AS_DecoratorDrawingDrawer.h"
#include "AS_DrawingLevelObj.h"
#include "AS_MediaObj.h"
#include "CAnimationSetObj.h"
#include "CDopeSheetObj.h"
#include "RM_IconResource.h"
#include "SR_BitMapCanvas.h"
#include "SR_BitMapRenderer.h"
#include "TB_FileNodes.h"
#include "TB_ZorvaneTemplate.h"
#include "VS_FrameRenderer.h"
#include "VS_RGBA.h"
#include "VS_RenderUtil.h"

#include <QApplication>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QResizeEvent>
#include <QSignalBlocker>
#include <QSlider>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

TB_PreviewCtrl::TB_PreviewCtrl(TB_ItemCol& items, QWidget* parent)
    : QWidget(parent), m_items(items), m_timer(new QTimer(this)),
      m_canvas(std::make_unique<SR_BitMapCanvasQImage>()),
      m_renderer(std::make_unique<SR_BitMapRenderer>(true, true, false, false, true, true, false)),
      m_frameRenderer(std::make_unique<VS_FrameRenderer>())
{
    setObjectName(QStringLiteral("Template Browser Preview Ctrl"));
    m_frameRenderer->Setup(true, 40, 40, m_canvas.get(), nullptr, m_renderer.get(), 32);
    // The renderer draws the drawings of scenes and templates as the editors show them.
    m_frameRenderer->SetDrawingDrawer(&AS_DecoratorDrawingDrawer::Instance());
    m_label = new QLabel(this);
    m_label->setObjectName(QStringLiteral("preview label"));
    m_label->setFrameShape(QFrame::StyledPanel);
    m_label->setFrameShadow(QFrame::Sunken);
    m_label->setAutoFillBackground(true);
    m_enableButton = new QCheckBox(this);
    m_enableButton->setObjectName(QStringLiteral("enable button"));
    m_enableButton->setMinimumSize(20, 20);
    m_enableButton->setMaximumSize(20, 20);
    m_enableButton->setChecked(true);
    m_slider = new QSlider(Qt::Horizontal, this);
    m_slider->setObjectName(QStringLiteral("frame slider"));
    m_slider->setPageStep(1);
    m_slider->setTickPosition(QSlider::TicksBelow);
    m_playStop = new QToolButton(this);
    m_playStop->setObjectName(QStringLiteral("Play-Stop"));
    m_playStop->setFixedSize(20, 20);
    m_playStop->setCheckable(true);
    m_playStop->setIcon(RM_IconResource::RM_LoadFadeToggleWhiteIconSet(
        UT_String("icons/TemplateBrowserLib/play.png"), UT_String("icons/TemplateBrowserLib/stop.png"),
        palette().color(QPalette::Button).rgb()));
    auto* const column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    column->addItem(new QSpacerItem(20, 20, QSizePolicy::Minimum, QSizePolicy::Expanding));
    m_controls = new QHBoxLayout();
    m_controls->setContentsMargins(5, 5, 5, 5);
    m_controls->setSpacing(6);
    m_controls->addWidget(m_enableButton);
    m_controls->addWidget(m_slider);
    m_controls->addWidget(m_playStop);
    column->addLayout(m_controls);
    connect(m_playStop, &QToolButton::toggled, this, &TB_PreviewCtrl::OnPlayStop);
    connect(m_enableButton, &QCheckBox::toggled, this, &TB_PreviewCtrl::OnEnableButton);
    connect(m_slider, &QSlider::valueChanged, this, &TB_PreviewCtrl::OnFrameSliderValueChanged);
    connect(m_timer, &QTimer::timeout, this, &TB_PreviewCtrl::OnTimeout);
    Enable();
    RedrawPreview();
}

TB_PreviewCtrl::~TB_PreviewCtrl()
{
    m_timer->stop();
    m_cache.clear();
    ReleaseMedia();
}

void TB_PreviewCtrl::ReleaseMedia()
{
    if (m_media && m_set && m_set->GetMediaManager())
        m_set->GetMediaManager()->ReleaseMediaObj(m_media);
    m_media = nullptr;
}

void TB_PreviewCtrl::SelectItem(TB_ItemId const& id)
{
    if (id != m_shown)
    {
        m_shown = 0;
        StopTimer();
        ReleaseMedia();
        m_frames = 0;
        m_frame = 0;
        m_cache.clear();
        m_renderer->FreeTextureMemory();
    }
    if (!m_set)
        return;
    if (!m_enabled)
    {
        m_frames = 0;
        m_shown = id;
    }
    else if (id != m_shown || m_frames == 0)
    {
        TB_ItemElem const record = m_items.At(id);
        m_frames = 0;
        if (!record.GetNode() && record.IsDrawing())
        {
            m_frames = 1;
            m_shown = id;
        }
        else if (!record.GetNode() && record.IsDopeSheet())
        {
            if (CDopeSheetObj* const scene = record.GetDopeSheet())
            {
                AS_CellIterator cells(scene, scene->GetSPCompositionOrder());
                cells.BeginVisibleFullIteration(true);
                m_frames = cells.GetBottomFrame() + 1;
                m_shown = id;
            }
        }
        else if (auto* const zvt = dynamic_cast<TB_ZorvaneTemplate*>(record.GetNode());
                 zvt && zvt->GetFileType() != TB_Node::eSoundFile && m_set->GetMediaManager())
        {
            QApplication::setOverrideCursor(Qt::WaitCursor);
            AS_MediaObj* const media = m_set->GetMediaManager()->FindOrAddTemplate(*zvt);
            AS_CellIterator cells;
            if (media && media->Load() && media->GetCellIterator(cells))
            {
                if (CDopeSheetObj* const scene = media->GetDopeSheet())
                    scene->AddDefaultLevels(m_set->GetCameraWidth(), m_set->GetCameraHeight());
                cells.BeginVisibleFullIteration(true);
                m_frames = cells.GetBottomFrame() + 1;
                m_media = media;
                m_shown = id;
            }
            else if (media)
                m_set->GetMediaManager()->ReleaseMediaObj(media);
            QApplication::restoreOverrideCursor();
        }
    }
    Enable();
    RedrawPreview();
}

void TB_PreviewCtrl::Refresh()
{
    TB_ItemId const previous = m_shown;
    ClearSelection();
    SelectItem(previous);
}

void TB_PreviewCtrl::Enable()
{
    m_previewable = m_playStop->isVisibleTo(this) && m_shown && m_set && m_enabled;
    bool const active = m_previewable && m_frames > 1;
    {
        QSignalBlocker const quiet(m_playStop);
        m_playStop->setEnabled(active);
        m_playStop->setChecked(m_timer->isActive());
    }
    QSignalBlocker const quiet(m_slider);
    m_slider->setEnabled(active);
    if (m_previewable)
    {
        m_slider->setRange(0, std::max(0, m_frames - 1));
        m_slider->setValue(m_frame);
    }
    else
    {
        m_slider->setRange(0, 1);
        m_slider->setValue(0);
    }
}

void TB_PreviewCtrl::StopTimer()
{
    m_timer->stop();
    Enable();
}

void TB_PreviewCtrl::RedrawPreview()
{
    if (isVisible())
        DrawFrame(m_frame);
}

QPixmap TB_PreviewCtrl::ShownPicture() const
{
    return m_label->pixmap();
}

void TB_PreviewCtrl::DrawFrame(int frame)
{
    if (!m_previewable)
    {
        m_label->setPixmap(QPixmap());
        return;
    }
    if (auto const hit = m_cache.find(frame); hit != m_cache.end())
    {
        m_label->setPixmap(hit->second);
        return;
    }
    TB_ItemElem const record = m_items.At(m_shown);
    QColor const base = palette().color(QPalette::Base);
    VS_RGBA const background(base.red(), base.green(), base.blue(), 255);
    bool drawn = false;
    if (!record.GetNode() && record.IsDrawing())
    {
        if (AS_DopeSheetDrawingObj* const drawing = record.GetDrawingObj())
        {
            m_renderer->FreeTextureMemory();
            VS_RenderUtil::RenderDrawing(drawing, record.GetDopeSheet(), m_canvas.get(), background,
                                         m_renderer.get(), true, true,
                                         &AS_DecoratorDrawingDrawer::Instance());
            drawn = true;
        }
    }
    else if (!record.GetNode() && record.IsDopeSheet())
    {
        if (CDopeSheetObj* const scene = record.GetDopeSheet())
        {
            m_canvas->SetBackground(background);
            m_frameRenderer->SetRenderScene(scene);
            drawn = m_frameRenderer->Render(frame, nullptr);
            m_frameRenderer->SetRenderScene(nullptr);
        }
    }
    else if (m_media)
    {
        m_canvas->SetBackground(background);
        drawn = VS_RenderUtil::RenderMedia(*m_frameRenderer, m_media, unsigned(frame));
    }
    QImage const* const image = m_canvas->GetImage();
    if (!drawn || !image)
    {
        m_label->setPixmap(QPixmap());
        return;
    }
    QPixmap const picture = QPixmap::fromImage(*image);
    m_label->setPixmap(picture);
    if (static_cast<long long>(m_cache.size()) * m_width * m_height * 4 > kCacheBytes)
        m_cache.clear();
    m_cache[frame] = picture;
}

void TB_PreviewCtrl::SizeUI(bool show, int width, int height)
{
    m_cache.clear();
    for (QWidget* const widget : {static_cast<QWidget*>(m_enableButton), static_cast<QWidget*>(m_playStop),
                                  static_cast<QWidget*>(m_slider), static_cast<QWidget*>(m_label)})
        widget->setVisible(show);
    if (!show)
        return;
    int const availableWidth = width - 10;
    int const availableHeight = height - m_controls->minimumSize().height() - 12;
    if (availableWidth <= 0 || availableHeight <= 0)
        return;
    double const ratio = double(availableWidth) / double(availableHeight);
    TB_ItemElem const& record = m_items.At(m_shown);
    double aspect = 1;
    if (m_set && (record.GetNode() || record.IsDopeSheet()) && m_set->GetCameraHeight() > 0)
        aspect = double(m_set->GetCameraWidth()) / double(m_set->GetCameraHeight());
    int pictureWidth = 0;
    int pictureHeight = 0;
    int spareWidth = 0;
    int spareHeight = 0;
    if (aspect > ratio)
    {
        pictureWidth = availableWidth;
        pictureHeight = int(availableWidth / aspect);
        spareHeight = availableHeight - pictureHeight;
    }
    else
    {
        pictureWidth = int(aspect * availableHeight);
        pictureHeight = availableHeight;
        spareWidth = availableWidth - pictureWidth;
    }
    m_width = std::max(1, pictureWidth - 1);
    m_height = std::max(1, pictureHeight - 1);
    m_label->move(spareWidth / 2 + 5, spareHeight / 2 + 5);
    m_label->resize(m_width, m_height);
    auto const [canvasWidth, canvasHeight] = m_canvas->GetDimension();
    if (int(canvasWidth) != m_width || int(canvasHeight) != m_height)
        m_frameRenderer->Setup(true, unsigned(m_width), unsigned(m_height), m_canvas.get(), nullptr,
                               m_renderer.get(), 32);
}

void TB_PreviewCtrl::resizeEvent(QResizeEvent* event)
{
    setUpdatesEnabled(false);
    SizeUI(event->size().width() >= 75 && event->size().height() >= 60, event->size().width(),
           event->size().height());
    QWidget::resizeEvent(event);
    Enable();
    RedrawPreview();
    setUpdatesEnabled(true);
}

int TB_PreviewCtrl::TimerInterval() const
{
    return m_timer->interval();
}

bool TB_PreviewCtrl::IsPlaying() const
{
    return m_timer->isActive();
}

void TB_PreviewCtrl::OnPlayStop(bool checked)
{
    if (checked)
        OnPlay();
    else
        StopTimer();
}

void TB_PreviewCtrl::OnPlay()
{
    StopTimer();
    if (m_frames < 2 || !m_set)
        return;
    m_timer->start(1000 / m_set->GetFrameRate());
    Enable();
    if (m_frame == m_frames - 1)
    {
        m_frame = 0;
        Enable();
        RedrawPreview();
    }
}

void TB_PreviewCtrl::OnTimeout()
{
    if (m_frame >= m_frames - 1)
    {
        StopTimer();
        return;
    }
    ++m_frame;
    m_slider->setValue(m_frame);
}

void TB_PreviewCtrl::OnFrameSliderValueChanged(int value)
{
    m_frame = value;
    RedrawPreview();
}

void TB_PreviewCtrl::OnStop()
{
    StopTimer();
}

void TB_PreviewCtrl::OnEnableButton(bool checked)
{
    m_enabled = checked;
    Refresh();
}
