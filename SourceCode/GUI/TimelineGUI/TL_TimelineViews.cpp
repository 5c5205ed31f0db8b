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

TL_TracksView::TL_TracksView(QWidget* parent)
    : TL_TimelineViewBase(parent), m_ruler(nullptr), m_control(nullptr, kDefaultCellWidth),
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
    m_ruler.SetBasicWindow(this);
    m_ruler.SetMapper(&m_mapper);
    m_ruler.SetCellWidth(kDefaultCellWidth);
    m_ruler.SetPosition(0, 0);
    m_ruler.SetSize(400, kTop);
    SetPlaybackRangeFree(true, false);
    m_ruler.AddListener(*this);
    m_control.SetBasicWindow(this);
    m_control.SetMapper(&m_mapper);
    m_control.SetPosition(0, kTop);
    m_zoom.SetCellWidth(kDefaultCellWidth);
    m_zoom.AddListener(*this);
}

void TL_TracksView::SetLayerList(TL_LayerList* list)
{
    m_control.SetLayerList(list);
    UpdateExtents();
}

void TL_TracksView::UpdateExtents()
{
    TL_LayerList* list = m_control.GetLayerList();
    int const frames = list != nullptr ? list->GetNumberOfFrames(true) : 0;
    int const cell = m_control.GetCellWidth();
    // The grid reaches past the last frame and fills the view, so that drops after the bars have a column.
    int const width = std::max({m_control.GetMinimalWidth(), GetWidth() + m_scrollX, (frames + 20) * cell});
    m_control.SetSize(width, m_control.GetMinimalHeight());
    m_ruler.SetLastFrame(std::max(frames - 1, 0));
    m_ruler.SetSize(width, kTop);
}

void TL_TracksView::SetCurrentFrame(int frame, bool refresh)
{
    m_control.SetCurrentFrame(frame, false);
    m_ruler.SetCurrentFrame(frame, false);
    if (refresh)
        Invalidate();
}

void TL_TracksView::SetXScrollPosition(int position)
{
    m_scrollX = std::max(0, position);
    m_ruler.SetPosition(-m_scrollX, 0);
    m_control.SetPosition(-m_scrollX, m_control.GetPositionY());
    UpdateExtents();
    Invalidate();
}

void TL_TracksView::OnPaint(TL_GraphicToolbox* toolbox, UT_Rect const&)
{
    UpdateExtents();
    toolbox->DrawSolidRectangle(0, 0, GetWidth(), GetHeight(), TL_GraphicToolbox::Pack(255, 255, 255));
    m_control.Draw(toolbox, 0, 0, m_scrollX, m_scrollY, GetWidth(), std::max(0, GetHeight() - kTop));
    // The ruler is drawn last: rows scrolled up pass under it.
    m_ruler.Draw(toolbox, 0, 0, m_scrollX, 0, GetWidth(), kTop);
}

TL_VisualControl* TL_TracksView::OnLeftButtonDown(int x, int y, PL_Keyboard::Flags flags)
{
    if (y < kTop)
        return m_ruler.OnLeftButtonDown(x - m_ruler.GetPositionX(), y, flags);
    return m_control.OnLeftButtonDown(x - m_control.GetPositionX(), y - m_control.GetPositionY(), flags);
}

void TL_TracksView::OnRightButtonDown(int x, int y, PL_Keyboard::Flags flags)
{
    if (y >= kTop)
        m_control.OnRightButtonDown(x - m_control.GetPositionX(), y - m_control.GetPositionY(), flags);
}

void TL_TracksView::OnLeftButtonUp(int x, int y, PL_Keyboard::Flags flags, TL_VisualControl* capture)
{
    if (capture != nullptr && capture != &m_control && !m_control.IsAncestorOf(*capture))
        m_ruler.OnLeftButtonUp(x - m_ruler.GetPositionX(), y, flags, capture);
    else
        m_control.OnLeftButtonUp(x - m_control.GetPositionX(), y - m_control.GetPositionY(), flags, capture);
}

void TL_TracksView::OnLeftDoubleClick(int x, int y, PL_Keyboard::Flags flags)
{
    if (y >= kTop)
        m_control.OnLeftDoubleClick(x - m_control.GetPositionX(), y - m_control.GetPositionY(), flags);
}

void TL_TracksView::OnMouseMove(int x, int y, PL_Keyboard::Flags flags, TL_VisualControl* capture)
{
    if (capture != nullptr && capture != &m_control && !m_control.IsAncestorOf(*capture))
        m_ruler.OnMouseMove(x - m_ruler.GetPositionX(), y, flags, capture);
    else
        m_control.OnMouseMove(x - m_control.GetPositionX(), y - m_control.GetPositionY(), flags, capture);
}

void TL_TracksView::OnMouseWheel(int, int, int delta, int orientation, PL_Keyboard::Flags flags)
{
    int const step = delta / 120 * TL_Layer::GetLayerHeight();
    if (orientation == 1 || flags.IsShiftPressed())
        SetXScrollPosition(m_scrollX - step * 2);
    else
        SetYScrollPosition(m_scrollY - step, true);
}

void TL_TracksView::OnContinueMouseOperation(int x, int y, PL_Keyboard::Flags flags,
                                             TL_VisualControl* capture)
{
    m_control.OnContinueMouseOperation(x - m_control.GetPositionX(), y - m_control.GetPositionY(), flags,
                                       capture);
}

void TL_TracksView::OnPauseMouseOperation(TL_VisualControl* capture)
{
    m_control.OnPauseMouseOperation(capture);
}

void TL_TracksView::FillMenu(TL_Menu& menu, int x, int y)
{
    // With no row selected the view offers its own items: the sound waveforms and the sound switches.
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
    if (y >= kTop)
        m_control.FillMenu(menu, x - m_control.GetPositionX(), y - m_control.GetPositionY());
}

void TL_TracksView::ExecuteMenuCommand(int id)
{
    m_control.ExecuteMenuCommand(id);
}

void TL_TracksView::OnNotified(TL_Notifier* notifier, int code)
{
    if (notifier == &m_zoom)
    {
        UpdateCellWidth();
        return;
    }
    if (notifier == &m_ruler && code == 2)
    {
        m_control.SetCurrentFrame(m_ruler.GetCurrentFrame(), false);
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
    if (!AskForFrame(QT_TR_NOOP("Change the Current Frame"), QT_TR_NOOP("Enter the New Current Frame:"),
                     frame))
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
    if (!AskForFrame(QT_TR_NOOP("Change the Playback Start Frame"), QT_TR_NOOP("Enter the New Start Frame:"),
                     frame))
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
    if (!AskForFrame(QT_TR_NOOP("Change the Playback End Frame"), QT_TR_NOOP("Enter the New End Frame:"),
                     frame))
        return;
    m_ruler.SetEndFrameRange(frame);
    if (m_ruler.GetStartFrameRange() > frame)
        m_ruler.SetStartFrameRange(frame);
    UpdateExtents();
    Invalidate();
    if (m_onPlaybackRange)
        m_onPlaybackRange();
}
