#include "TL_TimelineViews.h"

#include "TL_BasicWindowQT.h"
#include "TL_GraphicToolbox.h"
#include "TL_Layer.h"

#include <QObject>
#include <algorithm>

// --- both views ---

TL_TimelineViewBase::TL_TimelineViewBase(QWidget* parent)
{
    auto* implementation = new TL_BasicWindowQT();
    SetImplementation(implementation);
    implementation->CreateQTWindow(parent, 0);
}

TL_BasicWindowQT* TL_TimelineViewBase::Qt() const
{
    return static_cast<TL_BasicWindowQT*>(GetImplementation());
}

QWidget* TL_TimelineViewBase::GetWidget() const
{
    return Qt()->GetWidget();
}

void TL_TimelineViewBase::SetYScrollPosition(int position, bool refresh)
{
    m_scrollY = std::max(0, position);
    RowsControl().SetPosition(RowsControl().GetPositionX(), kTop - m_scrollY);
    if (refresh)
        Invalidate();
}

void TL_TimelineViewBase::OnExternalDrop(unsigned long flags)
{
    RowsControl().OnExternalDrop(flags);
}

// --- the layers view ---

TL_LayersView::TL_LayersView(QWidget* parent) : TL_TimelineViewBase(parent)
{
    m_control.SetBasicWindow(this);
    m_control.SetPosition(0, kTop);
}

void TL_LayersView::SetLayerList(TL_LayerList* list)
{
    m_control.SetLayerList(list);
}

void TL_LayersView::OnPaint(TL_GraphicToolbox* toolbox, UT_Rect const&)
{
    toolbox->DrawSolidRectangle(0, 0, GetWidth(), GetHeight(), toolbox->GetFaceColor());
    m_control.SetSize(GetWidth(), m_control.GetMinimalHeight());
    if (TL_LayerList* list = m_control.GetLayerList())
        for (int r = 0; r < list->GetNumberOfLayers(); ++r)
        {
            TL_Layer* layer = list->GetLayer(r);
            layer->SetParent(&m_control);
            layer->SetBasicWindow(this);
        }
    int const top = std::max(0, m_scrollY);
    m_control.Draw(toolbox, 0, 0, 0, top, GetWidth(), std::max(0, GetHeight() - kTop));
}

TL_VisualControl* TL_LayersView::OnLeftButtonDown(int x, int y, PL_Keyboard::Flags flags)
{
    return m_control.OnLeftButtonDown(x, y - m_control.GetPositionY(), flags);
}

void TL_LayersView::OnRightButtonDown(int x, int y, PL_Keyboard::Flags flags)
{
    m_control.OnRightButtonDown(x, y - m_control.GetPositionY(), flags);
}

void TL_LayersView::OnLeftButtonUp(int x, int y, PL_Keyboard::Flags flags, TL_VisualControl* capture)
{
    m_control.OnLeftButtonUp(x, y - m_control.GetPositionY(), flags, capture);
}

void TL_LayersView::OnLeftDoubleClick(int x, int y, PL_Keyboard::Flags flags)
{
    m_control.OnLeftDoubleClick(x, y - m_control.GetPositionY(), flags);
}

void TL_LayersView::OnMouseMove(int x, int y, PL_Keyboard::Flags flags, TL_VisualControl* capture)
{
    m_control.OnMouseMove(x, y - m_control.GetPositionY(), flags, capture);
}

void TL_LayersView::OnContinueMouseOperation(int x, int y, PL_Keyboard::Flags flags,
                                             TL_VisualControl* capture)
{
    m_control.OnContinueMouseOperation(x, y - m_control.GetPositionY(), flags, capture);
}

void TL_LayersView::OnPauseMouseOperation(TL_VisualControl* capture)
{
    m_control.OnPauseMouseOperation(capture);
}

void TL_LayersView::FillMenu(TL_Menu& menu, int x, int y)
{
    m_control.FillMenu(menu, x, y - m_control.GetPositionY());
}

void TL_LayersView::ExecuteMenuCommand(int id)
{
    m_control.ExecuteMenuCommand(id);
}

// --- the tracks view ---

TL_Bitmap TL_TracksView::m_otherViewBitmap;
TL_Bitmap TL_TracksView::m_otherViewBitmapMask;

TL_TracksView::TL_TracksView(QWidget* parent, bool withSplitButton)
    : TL_TimelineViewBase(parent), m_ruler(nullptr), m_control(nullptr, 0),
      m_changeCurrentFrameItem(UT_String("interactiveplaybackChangecurrentframe")),
      m_playbackRangeMenu(UT_String(QObject::tr("Playback Range"))),
      m_automaticFitItem(UT_String("playbackrangeAutomaticfit")), m_freeItem(UT_String("playbackrangeFree")),
      m_changeStartItem(UT_String("changeplaybackstartframe")),
      m_changeEndItem(UT_String("changeplaybackendframe"))
{
    m_changeCurrentFrameItem.SetText(UT_String(QObject::tr("Change Current Frame...")));
    m_automaticFitItem.SetText(UT_String(QObject::tr("Automatic Fit")));
    m_freeItem.SetText(UT_String(QObject::tr("Free")));
    m_changeStartItem.SetText(UT_String(QObject::tr("Change Playback Start Frame...")));
    m_changeEndItem.SetText(UT_String(QObject::tr("Change Playback End Frame...")));
    m_playbackRangeMenu.AddItem(m_automaticFitItem);
    m_playbackRangeMenu.AddItem(m_freeItem);

    m_ruler.SetMapper(&m_mapper);
    m_control.SetMapper(&m_mapper);
    m_ruler.SetCellWidth(kDefaultCellWidth);
    m_ruler.SetSize(m_control.GetWidth(), m_ruler.GetHeight());
    m_control.SetCellWidth(m_ruler.GetCellWidth());
    m_zoom.SetCellWidth(m_ruler.GetCellWidth());
    m_control.AddListener(*this);
    m_ruler.AddListener(*this);
    m_rulerPortion.AddListener(*this);
    m_scroll.AddListener(*this);
    m_zoom.AddListener(*this);
    m_rulerPortion.SetReference(&m_ruler);
    m_scroll.SetReference(&m_control);
    m_scroll.SetLeftBottomControl(&m_zoom);
    if (withSplitButton)
    {
        m_splitButton = std::make_unique<TL_ImageButton>(nullptr);
        m_splitButton->AddListener(*this);
    }
    SetPlaybackRangeFree(true, false);

    // The window back end exists from the base's construction on: the controls join it now, once (the scroll
    // control makes its native bars here).
    m_scroll.SetBasicWindow(this);
    m_ruler.SetBasicWindow(this);
    m_rulerPortion.SetBasicWindow(this);
    m_scroll.SetPosition(0, kTop);
    m_scroll.SetXScrollIncrement(m_ruler.GetCellWidth());
    m_scroll.SetYScrollIncrement(TL_Layer::GetLayerHeight());
    m_ruler.SetPosition(0, 0);
    m_rulerPortion.SetPosition(0, 0);
    m_rulerPortion.SetSize(0, kTop);
    if (m_splitButton != nullptr)
    {
        m_splitButton->SetBasicWindow(this);
        if (m_otherViewBitmap.GetImplementation() == nullptr)
            m_otherViewBitmap.SetImplementation(
                CreateBitmapImplementation(TL_BitmapImplementation::eSeparateView));
        m_splitButton->SetBitmap(&m_otherViewBitmap);
    }
}

void TL_TracksView::SetLayerList(TL_LayerList* list)
{
    m_control.SetLayerList(list);
    m_ruler.SetLastFrame(list != nullptr ? std::max(list->GetNumberOfFrames(true), 0) : 0);
    UpdateExtents();
}

void TL_TracksView::UpdateExtents()
{
    EnsureLayout();
    TL_LayerList* list = m_control.GetLayerList();
    int const frames = list != nullptr ? list->GetNumberOfFrames(true) : 0;
    m_ruler.SetLastFrame(std::max(frames - 1, 0));
    int const height = std::max(m_control.GetMinimalHeight(), m_scroll.GetPortionHeight());
    int const width = GetMaximumControlsWidth();
    if (width != m_control.GetWidth() || height != m_control.GetHeight())
    {
        m_control.SetSize(width, height);
        m_ruler.SetSize(width, m_ruler.GetHeight());
    }
    m_scroll.UpdateFromContentSize();
}

bool TL_TracksView::UpdateControlsWidth()
{
    int const width = GetMaximumControlsWidth();
    if (width == m_control.GetWidth())
        return false;
    m_control.SetSize(width, m_control.GetHeight());
    m_scroll.UpdateFromContentSize();
    m_ruler.SetSize(width, m_ruler.GetHeight());
    return true;
}

void TL_TracksView::EnsureLayout()
{
    if (GetWidth() != m_layoutWidth || GetHeight() != m_layoutHeight)
        OnSizeChanged();
}

void TL_TracksView::OnSizeChanged()
{
    int const width = GetWidth();
    int const height = GetHeight();
    m_layoutWidth = width;
    m_layoutHeight = height;
    // The zoom bar fills the strip of the horizontal scroll bar.
    m_zoom.SetSize(m_zoom.GetWidth(), std::max(m_scroll.GetHorizontalBar().GetOrientedWidth(), 1));
    m_scroll.SetSize(width, std::max(height - kTop, 0));
    m_rulerPortion.SetSize(std::max(width - kSplitButtonWidth, 0), kTop);
    m_control.SetSize(GetMaximumControlsWidth(),
                      std::max(m_control.GetMinimalHeight(), m_scroll.GetPortionHeight()));
    // A grid that fits is shown from its top, whatever it was scrolled to.
    int const y = height - kTop >= m_control.GetHeight() ? 0 : m_scroll.GetYScrollPosition();
    SetYScrollPosition(y, true);
    m_scroll.UpdateFromContentSize();
    m_ruler.SetSize(m_control.GetWidth(), kTop);
    if (m_splitButton != nullptr)
    {
        m_splitButton->SetPosition(m_rulerPortion.GetWidth(), 0);
        m_splitButton->SetSize(kSplitButtonWidth, kTop);
    }
}

void TL_TracksView::SetYScrollPosition(int position, bool refresh)
{
    m_scroll.SetYScrollPosition(std::max(0, position));
    m_scrollY = m_scroll.GetYScrollPosition();
    bool const moved = m_scrollY != m_lastVerticalPosition;
    m_lastVerticalPosition = m_scrollY;
    // The other views follow; the bar stops at the last row, and the headers must stop there too.
    if ((moved || m_scrollY != position) && m_onVerticalScroll)
        m_onVerticalScroll(m_scrollY);
    if (refresh)
    {
        m_scroll.RefreshScrollablePortion();
        Invalidate();
    }
}

void TL_TracksView::SetCurrentFrame(int frame, bool refresh)
{
    EnsureLayout();
    m_control.SetCurrentFrame(frame, false);
    m_ruler.SetCurrentFrame(frame, false);
    UpdateControlsWidth();
    if (refresh)
        Invalidate();
}

void TL_TracksView::SetXScrollPosition(int position)
{
    EnsureLayout();
    UpdateControlsWidth();
    int const limit = std::max(m_ruler.GetWidth() - m_rulerPortion.GetWidth(), 0);
    int const x = std::clamp(position, 0, limit);
    m_rulerPortion.SetXPortionPosition(x);
    m_scroll.UpdateFromContentSize();
    m_scroll.SetXScrollPosition(x);
    // The bar may stop short of the ruler's limit: the grid follows the ruler.
    m_scroll.GetPortion().SetXPortionPosition(x);
    Invalidate();
}

void TL_TracksView::OnPaint(TL_GraphicToolbox* toolbox, UT_Rect const& area)
{
    EnsureLayout();
    UpdateExtents();
    int const width = GetWidth();
    toolbox->DrawSolidRectangle(0, 0, width, GetHeight(), TL_GraphicToolbox::Pack(255, 255, 255));
    if (area.bottom > m_scroll.GetPositionY())
    {
        int const top = std::max(area.top, m_rulerPortion.GetHeight());
        m_scroll.Draw(toolbox, 0, 0, area.left - m_scroll.GetPositionX(), top - m_scroll.GetPositionY(),
                      area.Width(), area.bottom - top);
    }
    // The ruler is drawn after the grid: rows scrolled up pass under it.
    if (area.top < m_rulerPortion.GetHeight())
    {
        if (area.left < m_rulerPortion.GetWidth())
            m_rulerPortion.Draw(toolbox, 0, 0, 0, 0, m_rulerPortion.GetWidth(), m_rulerPortion.GetHeight());
        if (area.right > m_rulerPortion.GetWidth())
        {
            if (m_splitButton != nullptr)
                m_splitButton->Draw(toolbox, 0, 0, 0, 0, m_splitButton->GetWidth(),
                                    m_splitButton->GetHeight());
            else
                toolbox->DrawBox(m_rulerPortion.GetWidth(), 0, width - m_rulerPortion.GetWidth(),
                                 m_rulerPortion.GetHeight(), toolbox->GetHilightColor(),
                                 toolbox->GetFaceColor(), toolbox->GetDarkShadowColor(), true, true, true,
                                 true, 0);
        }
    }
}

bool TL_TracksView::IsRulerCapture(TL_VisualControl* capture) const
{
    return capture != nullptr && (capture == &m_ruler || m_ruler.IsAncestorOf(*capture));
}

TL_VisualControl* TL_TracksView::OnLeftButtonDown(int x, int y, PL_Keyboard::Flags flags)
{
    EnsureLayout();
    if (y >= m_rulerPortion.GetHeight())
        return m_scroll.OnLeftButtonDown(x - m_scroll.GetPositionX(), y - m_scroll.GetPositionY(), flags);
    if (TL_VisualControl* capture = m_rulerPortion.OnLeftButtonDown(x, y, flags))
        return capture;
    if (m_splitButton != nullptr)
        return m_splitButton->OnLeftButtonDown(x - m_splitButton->GetPositionX(),
                                               y - m_splitButton->GetPositionY(), flags);
    return nullptr;
}

void TL_TracksView::OnRightButtonDown(int x, int y, PL_Keyboard::Flags flags)
{
    EnsureLayout();
    m_rulerPortion.OnRightButtonDown(x, y, flags);
    if (m_splitButton != nullptr)
        m_splitButton->OnRightButtonDown(x - m_splitButton->GetPositionX(), y - m_splitButton->GetPositionY(),
                                         flags);
    m_scroll.OnRightButtonDown(x - m_scroll.GetPositionX(), y - m_scroll.GetPositionY(), flags);
}

// A held control is told where the mouse is, wherever it went; the other side hears nothing of that drag.
void TL_TracksView::OnLeftButtonUp(int x, int y, PL_Keyboard::Flags flags, TL_VisualControl* capture)
{
    if (capture == nullptr || IsRulerCapture(capture))
        m_rulerPortion.OnLeftButtonUp(x, y, flags, capture);
    if (!IsRulerCapture(capture))
        m_scroll.OnLeftButtonUp(x - m_scroll.GetPositionX(), y - m_scroll.GetPositionY(), flags, capture);
}

void TL_TracksView::OnLeftDoubleClick(int x, int y, PL_Keyboard::Flags flags)
{
    EnsureLayout();
    if (y >= m_rulerPortion.GetHeight())
    {
        m_scroll.OnLeftDoubleClick(x - m_scroll.GetPositionX(), y - m_scroll.GetPositionY(), flags);
        return;
    }
    m_rulerPortion.OnLeftDoubleClick(x, y, flags);
    if (m_splitButton != nullptr)
        m_splitButton->OnLeftDoubleClick(x - m_splitButton->GetPositionX(), y - m_splitButton->GetPositionY(),
                                         flags);
}

void TL_TracksView::OnMouseMove(int x, int y, PL_Keyboard::Flags flags, TL_VisualControl* capture)
{
    EnsureLayout();
    if (capture == nullptr && GetDragObject() == nullptr && x >= m_rulerPortion.GetWidth() &&
        y < m_rulerPortion.GetHeight())
    {
        UT_String const tip(QObject::tr("Split"));
        ShowToolTip(&tip);
    }
    if (capture == nullptr || IsRulerCapture(capture))
        m_rulerPortion.OnMouseMove(x, y, flags, capture);
    if (!IsRulerCapture(capture))
        m_scroll.OnMouseMove(x - m_scroll.GetPositionX(), y - m_scroll.GetPositionY(), flags, capture);
}

void TL_TracksView::OnMouseTimer(int x, int y, PL_Keyboard::Flags flags, TL_VisualControl* capture)
{
    m_rulerPortion.OnMouseTimer(x, y, flags, capture);
    m_scroll.OnMouseTimer(x - m_scroll.GetPositionX(), y - m_scroll.GetPositionY(), flags, capture);
}

// Only Command with the wheel zooms here; a plain turn scrolls one of the window's scroll bars.
void TL_TracksView::OnMouseWheel(int x, int y, int delta, int orientation, PL_Keyboard::Flags flags)
{
    if (flags.IsCommandPressed())
        m_scroll.OnMouseWheel(x - m_scroll.GetPositionX(), y - m_scroll.GetPositionY(), delta, orientation,
                              flags);
}

void TL_TracksView::OnContinueMouseOperation(int x, int y, PL_Keyboard::Flags flags,
                                             TL_VisualControl* capture)
{
    m_scroll.OnContinueMouseOperation(x - m_scroll.GetPositionX(), y - m_scroll.GetPositionY(), flags,
                                      capture);
}

void TL_TracksView::OnPauseMouseOperation(TL_VisualControl* capture)
{
    m_scroll.OnPauseMouseOperation(capture);
}

void TL_TracksView::OnExternalDrop(unsigned long flags)
{
    m_scroll.OnExternalDrop(flags);
}

void TL_TracksView::FillMenu(TL_Menu& menu, int x, int y)
{
    EnsureLayout();
    // With no row selected the view offers its own items before the track selection's.
    TL_LayerList* const list = GetControl().GetLayerList();
    if (list != nullptr && list->GetSelection().GetNumberOfLayers() == 0)
    {
        TL_MenuSeparator const& separator = TL_MenuSeparator::GetGlobalInstance();
        for (TL_MenuItem const* item : std::initializer_list<TL_MenuItem const*>{
                 &m_changeCurrentFrameItem, &separator, &m_playbackRangeMenu, &m_changeStartItem,
                 &m_changeEndItem, &separator})
            menu.AddItem(*item);
        list->FillTracksViewMenu(menu);
    }
    m_scroll.FillMenu(menu, x - m_scroll.GetPositionX(), y - m_scroll.GetPositionY());
}

void TL_TracksView::ExecuteMenuCommand(int id)
{
    m_scroll.ExecuteMenuCommand(id);
}

void TL_TracksView::OnNotified(TL_Notifier* notifier, int code)
{
    if (notifier == &m_zoom)
    {
        UpdateCellWidth();
        return;
    }
    if (notifier == &m_control)
    {
        if (UpdateControlsWidth())
        {
            m_ruler.Refresh();
            m_scroll.RefreshScrollablePortion();
        }
        // What the grid changed is drawn at the next paint.
        Invalidate();
        return;
    }
    if (notifier == &m_rulerPortion)
    {
        m_scroll.SetXScrollPosition(m_rulerPortion.GetXPortionPosition());
        m_scroll.GetPortion().SetXPortionPosition(m_rulerPortion.GetXPortionPosition());
        UpdateControlsWidth();
        m_control.Refresh();
        return;
    }
    if (notifier == &m_scroll)
    {
        int const x = m_scroll.GetXScrollPosition();
        if (x != m_rulerPortion.GetXPortionPosition())
        {
            m_rulerPortion.SetXPortionPosition(x);
            m_rulerPortion.Refresh();
        }
        if (m_scroll.IsInAutomaticScroll())
        {
            UpdateControlsWidth();
            m_rulerPortion.Refresh();
        }
        int const y = m_scroll.GetYScrollPosition();
        if (y != m_lastVerticalPosition)
        {
            m_lastVerticalPosition = y;
            m_scrollY = y;
            if (m_onVerticalScroll)
                m_onVerticalScroll(y);
        }
        return;
    }
    if (m_splitButton != nullptr && notifier == m_splitButton.get())
    {
        if (m_onSplitButton)
            m_onSplitButton(m_splitButton->GetState());
        return;
    }
    if (notifier == &m_ruler && code == 2)
    {
        m_control.SetCurrentFrame(m_ruler.GetCurrentFrame(), false);
        if (UpdateControlsWidth())
        {
            m_ruler.Refresh();
            m_scroll.RefreshScrollablePortion();
        }
        if (m_onCurrentFrame)
            m_onCurrentFrame(m_ruler.GetCurrentFrame());
    }
    // The marker's drag begins and ends.
    if (notifier == &m_ruler && (code == 9898 || code == 9899) && m_onCurrentFrameDrag)
        m_onCurrentFrameDrag(code == 9898);
    Invalidate();
}

// --- the tracks view's frames and playback range ---

void TL_TracksView::SetStartFrameRange(int frame, bool refresh)
{
    m_ruler.SetStartFrameRange(frame);
    UpdateExtents();
    if (refresh)
        Invalidate();
}

void TL_TracksView::SetEndFrameRange(int frame, bool refresh)
{
    m_ruler.SetEndFrameRange(frame);
    UpdateExtents();
    if (refresh)
        Invalidate();
}

void TL_TracksView::SetPlaybackRangeFree(bool free, bool refresh)
{
    // The two modes are radio items: exactly one carries the mark.
    m_freeItem.SetChecked(free);
    m_automaticFitItem.SetChecked(!free);
    m_ruler.SetPlaybackRangeFree(free);
    if (refresh)
        Invalidate();
}

void TL_TracksView::PlaybackRangeFree()
{
    SetPlaybackRangeFree(true, true);
    if (m_onPlaybackRange)
        m_onPlaybackRange();
}

void TL_TracksView::PlaybackRangeAutomaticFit()
{
    m_freeItem.SetChecked(false);
    m_automaticFitItem.SetChecked(true);
    TL_LayerList const* list = m_control.GetLayerList();
    int const start = list != nullptr ? list->GetEffectiveStartFrame() : 0;
    int const frames = list != nullptr ? list->GetEffectiveNumberOfFrames(true) : 0;
    m_ruler.SetStartFrameRange(start);
    m_ruler.SetEndFrameRange(start + std::max(1, frames) - 1);
    m_ruler.SetPlaybackRangeFree(false);
    UpdateExtents();
    Invalidate();
    if (m_onPlaybackRange)
        m_onPlaybackRange();
}

bool TL_TracksView::AskForFrame(char const* caption, char const* prompt, int& frame)
{
    TL_LayerList const* list = m_control.GetLayerList();
    if (list == nullptr)
        return false;
    int value = m_ruler.GetCurrentFrame() + 1;
    if (!ShowIntegerInputDialog(UT_String(QObject::tr(caption)), UT_String(QObject::tr(prompt)), 1,
                                std::max(1, list->GetMaxNumberOfFrames()), value))
        return false;
    // The dialog's validator bounds what is typed; the bounds are kept here too, whatever answered.
    if (value < 1 || value > list->GetMaxNumberOfFrames())
        return false;
    frame = value - 1;
    return true;
}

void TL_TracksView::ChangeCurrentFrame()
{
    int frame = 0;
    if (!AskForFrame(QT_TRANSLATE_NOOP("QObject", "Change the Current Frame"),
                     QT_TRANSLATE_NOOP("QObject", "Enter the New Current Frame:"), frame))
        return;
    m_control.SetCurrentFrame(frame, true);
    m_ruler.SetCurrentFrame(frame, true);
    UpdateExtents();
    Invalidate();
    if (m_onCurrentFrame)
        m_onCurrentFrame(frame);
}

void TL_TracksView::ChangePlaybackStartFrame()
{
    int frame = 0;
    if (!AskForFrame(QT_TRANSLATE_NOOP("QObject", "Change the Playback Start Frame"),
                     QT_TRANSLATE_NOOP("QObject", "Enter the New Start Frame:"), frame))
        return;
    m_ruler.SetStartFrameRange(frame);
    if (m_ruler.GetEndFrameRange() < frame)
        m_ruler.SetEndFrameRange(frame);
    UpdateExtents();
    Invalidate();
    if (m_onPlaybackRange)
        m_onPlaybackRange();
}

void TL_TracksView::ChangePlaybackEndFrame()
{
    int frame = 0;
    if (!AskForFrame(QT_TRANSLATE_NOOP("QObject", "Change the Playback End Frame"),
                     QT_TRANSLATE_NOOP("QObject", "Enter the New End Frame:"), frame))
        return;
    m_ruler.SetEndFrameRange(frame);
    if (m_ruler.GetStartFrameRange() > frame)
        m_ruler.SetStartFrameRange(frame);
    UpdateExtents();
    Invalidate();
    if (m_onPlaybackRange)
        m_onPlaybackRange();
}
