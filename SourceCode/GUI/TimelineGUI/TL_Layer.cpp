#include "TL_Layer.h"

#include "AS_CellIteratorObservable.h"
#include "GUT_Action.h"
#include "GUT_RenameLineEdit.h"
#include "PR_Preferences.h"
#include "TL_Bitmap.h"
#include "TL_FrameSymbols.h"
#include "TL_GraphicToolbox.h"
#include "TL_IndexMapper.h"
#include "TL_Window.h"
#include "UI_Accelerators.h"
#include "UI_DialogController.h"

#include <QAction>
#include <QWidget>

#include <algorithm>

unsigned long TL_Track::ms_defaultBackgroundColor = 0;
GUT_RenameTarget* TL_Layer::ms_renameTarget = nullptr;
unsigned long const TL_Layer::kOrangeGhost = TL_GraphicToolbox::Pack(221, 148, 0);
unsigned long const TL_Layer::kBlueGhost = TL_GraphicToolbox::Pack(0, 0, 128);
unsigned long const TL_Layer::kGreenGhost = TL_GraphicToolbox::Pack(0, 128, 0);

namespace
{
unsigned long const kGrey = TL_GraphicToolbox::Pack(160, 160, 160);
unsigned long const kBlack = 0;
unsigned long const kLightGreen = TL_GraphicToolbox::Pack(156, 224, 165);
unsigned long const kLockedText = TL_GraphicToolbox::Pack(255, 64, 64);
unsigned long const kNoteText = TL_GraphicToolbox::Pack(64, 64, 255);
} // namespace

// --- track ---

TL_Track::TL_Track(int start, int frames, unsigned long barColour, bool hasBackground,
                   unsigned long background)
    : m_start(start), m_frames(frames), m_exposureStart(start), m_exposureFrames(frames),
      m_barColour(barColour), m_hasBackground(hasBackground), m_background(background),
      m_frameSymbols(static_cast<std::size_t>(std::max(frames, 0)), nullptr),
      m_exposureSymbols(static_cast<std::size_t>(std::max(frames, 0)), nullptr)
{
}

TL_Track::~TL_Track() = default;

void TL_Track::SetStartFrame(int frame, bool alsoExposure)
{
    m_start = frame;
    if (alsoExposure)
        m_exposureStart = frame;
}

void TL_Track::SetNumberOfFrames(int frames, bool alsoExposure)
{
    std::size_t const n = static_cast<std::size_t>(std::max(frames, 0));
    m_frameSymbols.assign(n, nullptr);
    m_exposureSymbols.assign(n, nullptr);
    m_boxes.clear();
    m_frames = frames;
    if (alsoExposure)
        m_exposureFrames = frames;
}

void TL_Track::SetBackgroundColor(unsigned long colour)
{
    m_background = colour;
    m_hasBackground = true;
}

// --- layer ---

TL_Layer::TL_Layer(TL_VisualControl* parent, UT_String const& name, int depth, bool visible, bool hasChild,
                   bool collapsed, bool showChildElements, int start, int frames, unsigned long barColour,
                   bool hasBackground, unsigned long background, UT_String const& annotation, bool special,
                   bool excluded, bool locked)
    : TL_GenericVisualControl(parent), m_name(name), m_depth(depth), m_locked(locked),
      m_track(start, frames, barColour, hasBackground, background), m_toggle(this), m_collapse(this),
      m_ghostColour(kOrangeGhost), m_annotation(annotation), m_special(special), m_excluded(excluded)
{
    m_toggle.SetState(visible);
    m_collapse.SetState(
        !hasChild ? TL_CollapseExpandControl::eNoChildren
                  : (collapsed ? TL_CollapseExpandControl::eCollapsed : TL_CollapseExpandControl::eExpanded));
    m_collapse.SetShowChildState(showChildElements ? TL_CollapseExpandControl::eShowChildElements
                                                   : TL_CollapseExpandControl::eHideChildElements);
    TL_GenericVisualControl::SetSize(0, TL_LAYER_HEIGHT);
    PlaceChildren();
}

TL_Layer::~TL_Layer()
{
    delete m_renameEditor.data();
}

void TL_Layer::PlaceChildren()
{
    int const h = GetHeight();
    m_toggle.SetPosition(10, (h - m_toggle.GetHeight()) / 2);
    m_collapse.SetPosition(20 * m_depth + m_toggle.GetWidth() - 3, (h - m_collapse.GetHeight()) / 2);
}

void TL_Layer::SetHasChildsAndCollapsed(bool hasChild, bool collapsed, bool hasChildToggle, bool showChildren)
{
    m_collapse.SetState(
        !hasChild ? TL_CollapseExpandControl::eNoChildren
                  : (collapsed ? TL_CollapseExpandControl::eCollapsed : TL_CollapseExpandControl::eExpanded));
    m_collapse.SetShowChildState(!hasChildToggle
                                     ? TL_CollapseExpandControl::eNoChildToggle
                                     : (showChildren ? TL_CollapseExpandControl::eShowChildElements
                                                     : TL_CollapseExpandControl::eHideChildElements));
}

void TL_Layer::SetCollapsed(bool collapsed)
{
    m_collapse.SetState(collapsed ? TL_CollapseExpandControl::eCollapsed
                                  : TL_CollapseExpandControl::eExpanded);
}

void TL_Layer::SetShowChildElements(bool show)
{
    m_collapse.SetShowChildState(show ? TL_CollapseExpandControl::eShowChildElements
                                      : TL_CollapseExpandControl::eHideChildElements);
}

void TL_Layer::SetCurrentMode(bool current)
{
    m_current = current;
    PR_Preferences const* preferences = PR_Preferences::GetInstance();
    m_toggle.SetSelected(current && preferences != nullptr && preferences->m_selectionAlwaysVisible);
}

void TL_Layer::SetBasicWindow(TL_BasicWindow* window)
{
    m_toggle.SetBasicWindow(window);
    m_collapse.SetBasicWindow(window);
    if (m_renameEditor && window != nullptr)
        m_renameEditor->setParent(static_cast<QWidget*>(window->GetImplementation() != nullptr
                                                            ? window->GetImplementation()->GetNativeWindow()
                                                            : nullptr));
    TL_GenericVisualControl::SetBasicWindow(window);
}

void TL_Layer::SetSize(int width, int height)
{
    TL_GenericVisualControl::SetSize(width, height);
    PlaceChildren();
}

TL_Bitmap& TL_Layer::AnnotationBitmap(TL_BasicWindow* window)
{
    static TL_Bitmap bitmap;
    if (bitmap.GetImplementation() == nullptr && window != nullptr)
        bitmap.SetImplementation(
            window->CreateBitmapImplementation(TL_BitmapImplementation::eCellAnnotation));
    return bitmap;
}

void TL_Layer::GetColours(TL_GraphicToolbox* toolbox, unsigned long& face, unsigned long& text) const
{
    if (m_selected)
    {
        face = m_current ? toolbox->GetSelectionColor() : kOrangeGhost;
        text = toolbox->GetSelectedTextColor();
    }
    else
    {
        face = m_childSelected ? kLightGreen : toolbox->GetFaceColor();
        if (m_excluded)
            face = TL_GraphicToolbox::ShiftColor(face, 32);
        text = toolbox->GetTextColor();
    }
    if (m_locked)
        text = kLockedText;
    else if (m_note)
        text = kNoteText;
}

void TL_Layer::Draw(TL_GraphicToolbox* toolbox, int originX, int originY, int, int, int width, int)
{
    int const x = originX + GetPositionX();
    int const y = originY + GetPositionY();
    int const w = GetWidth();
    int const h = GetHeight();
    int const tw = m_toggle.GetWidth();
    int const cw = m_collapse.GetWidth();
    TL_Bitmap* image = GetBasicWindow() != nullptr ? GetLayerImage() : nullptr;
    int const iw = image != nullptr ? image->GetWidth() : 0;
    if (m_renameEditor && m_renameEditor->IsActive())
    {
        QRect g = m_renameEditor->geometry();
        g.moveTop(y);
        g.setRight(originX + GetPositionX() + width - 2);
        m_renameEditor->setGeometry(g);
    }
    unsigned long face = 0;
    unsigned long text = 0;
    GetColours(toolbox, face, text);
    unsigned long const light = toolbox->GetHilightColor();
    unsigned long const shadow = toolbox->GetShadowColor();
    toolbox->DrawBox(x, y, w, h, light, face, shadow);
    m_collapse.Draw(toolbox, x, y, 0, 0, cw, m_collapse.GetHeight());
    int const indent = (tw + 12) + 20 * (m_depth - 1) + cw;
    if (image != nullptr)
        toolbox->DrawBitmap(x + indent + 7, y + (h - image->GetHeight()) / 2, *image);
    toolbox->DrawText(x + indent + iw + 14, y + 2, h - 8, m_name, text, m_special ? 2 : 0);

    int const l = GetVisibleRectangle(UT_Rect(0, 0, w, h)).left;
    int const r = l + tw + 12;
    toolbox->DrawBox(l, y, tw + 12, h, light, face, shadow);
    toolbox->DrawSolidRectangle(r - 1, y, 1, h, face);
    toolbox->DrawLine(r - 1, y, r, y, light);
    toolbox->DrawLine(r - 2, y + h - 1, r, y + h - 1, shadow);
    m_toggle.Draw(toolbox, l, y, 0, 0, tw, m_toggle.GetHeight());
    if (!m_annotation.empty())
    {
        TL_Bitmap& note = AnnotationBitmap(GetBasicWindow());
        toolbox->DrawBitmap(l + tw + 2, y + (h - note.GetHeight()) / 2, note);
    }
    if (m_lineMode == eLineTop)
        toolbox->DrawLine(x, y, x + w, y, toolbox->GetSelectionColor());
    else if (m_lineMode == eLineBottom)
        toolbox->DrawLine(x, y + h - 1, x + w, y + h - 1, toolbox->GetSelectionColor());
    m_lastOriginX = originX;
    m_lastOriginY = originY;
}

int TL_Layer::GetMinimalWidth() const
{
    int const tw = m_toggle.GetWidth();
    int const cw = m_collapse.GetWidth();
    TL_Bitmap* image = GetBasicWindow() != nullptr ? GetLayerImage() : nullptr;
    int const iw = image != nullptr ? image->GetWidth() : 0;
    int nameWidth = 0;
    int nameHeight = 0;
    TL_GraphicToolbox::ComputeTextDimensions(GetHeight() - 4, m_name, nameWidth, nameHeight,
                                             m_special ? 2 : 0);
    int const aw = AnnotationBitmap(GetBasicWindow()).GetWidth();
    return 20 * (m_depth - 1) + tw + cw + iw + 31 + nameWidth + aw + 17;
}

TL_VisualControl* TL_Layer::OnLeftButtonDown(int x, int y, PL_Keyboard::Flags flags)
{
    int const toggleX = m_toggle.GetPositionX();
    int const toggleY = m_toggle.GetPositionY();
    int const tw = m_toggle.GetWidth();
    if (x >= toggleX - m_lastOriginX && x < toggleX + tw - m_lastOriginX - 10 && y >= toggleY &&
        y < toggleY + m_toggle.GetHeight())
        return m_toggle.OnLeftButtonDown(x - toggleX, y - toggleY, flags);
    return nullptr;
}

void TL_Layer::OnLeftDoubleClick(int x, int y, PL_Keyboard::Flags)
{
    int const tw = m_toggle.GetWidth();
    int const cw = m_collapse.GetWidth();
    TL_Bitmap* image = GetBasicWindow() != nullptr ? GetLayerImage() : nullptr;
    int const iw = image != nullptr ? image->GetWidth() : 0;
    TL_Bitmap& note = AnnotationBitmap(GetBasicWindow());
    int const aw = note.GetWidth();
    int const ah = note.GetHeight();
    int const w = GetWidth();
    int const h = GetHeight();
    int const n0 = 20 * m_depth + tw + cw + iw + 6;
    if (x >= n0 && x < w - aw - 10)
    {
        TL_BasicWindow* window = GetBasicWindow();
        QWidget* parent = window != nullptr && window->GetImplementation() != nullptr
                              ? static_cast<QWidget*>(window->GetImplementation()->GetNativeWindow())
                              : nullptr;
        if (!m_renameEditor)
            m_renameEditor = new GUT_RenameLineEdit(parent, QString());
        m_renameEditor->SetTarget(ms_renameTarget);
        int const visibleWidth = GetVisibleRectangle(UT_Rect(0, 0, w, h)).Width();
        m_renameEditor->setGeometry(m_lastOriginX + GetPositionX() + n0, m_lastOriginY + GetPositionY(),
                                    visibleWidth - (GetPositionX() + m_lastOriginX + n0), h - 1);
        m_renameEditor->Activate(AS_GlobalCellIteratorObservable.GetCurrentLevelName());
        return;
    }
    int const toggleX = m_toggle.GetPositionX();
    if (!m_annotation.empty() && x >= toggleX + tw - m_lastOriginX - 8 &&
        x < toggleX + tw + aw - m_lastOriginX - 10 && y >= (h - ah) / 2 && y < (h + ah) / 2)
    {
        UI_Accelerators const* registry = UI_DialogController::ActionRegistry();
        GUT_Action* action =
            registry != nullptr ? registry->GetAction(QStringLiteral("insertElementAnnotation")) : nullptr;
        if (action == nullptr)
            return;
        action->validateAction();
        if (action->isEnabled())
            action->GetQAction()->trigger();
    }
}

// --- track drawing ---

void TL_Layer::ClipToRange(TL_IndexMapper const& mapper, int start, int frames, int& first, int& count)
{
    int const c0 = mapper.GetMappedIndex(start);
    if (c0 > first)
    {
        count -= c0 - first;
        first = c0;
    }
    count = std::min(count, mapper.GetMappedIndex(start + frames - 1) - first + 1);
}

void TL_Layer::DrawSelectionBars(TL_GraphicToolbox* toolbox, int x, int y, int cellWidth, int first,
                                 int count)
{
    int const x0 = x + first * cellWidth;
    int const x1 = x0 + cellWidth * count - 1;
    if (x1 - x0 <= 0)
        return;
    if (ShouldDrawTopSelectionBar())
        for (int row : {0, 1, 2})
            toolbox->DrawLine(x0, y + row, x1, y + row, kBlack);
    if (ShouldDrawBottomSelectionBar())
        for (int row : {16, 17, 18})
            toolbox->DrawLine(x0, y + row, x1, y + row, kBlack);
}

void TL_Layer::DrawBackgroundTrack(TL_GraphicToolbox* toolbox, TL_VisualControl* control, int x, int y,
                                   int cellWidth, bool selected, TL_CellsSelection const& cells, int first,
                                   int count, TL_IndexMapper const& mapper, int rangeStart, int rangeFrames)
{
    int const t = m_track.GetStartFrame();
    int const n = m_track.GetNumberOfFrames();
    ClipToRange(mapper, t, n, first, count);
    if (count > 0)
    {
        unsigned long const bar = m_track.GetBarColor();
        toolbox->DrawBox(x + first * cellWidth, y, cellWidth * count, TL_LAYER_HEIGHT,
                         TL_GraphicToolbox::CreateLighterColor(bar), bar,
                         TL_GraphicToolbox::CreateDarkerColor(bar), first == mapper.GetMappedIndex(t),
                         first + count == mapper.GetMappedIndex(t + n), true, true, cellWidth);
    }
    if (!selected)
        return;
    if (cells.IsCell())
    {
        DrawTrackSelectedCells(toolbox, control, x, y, cellWidth, cells, first, count, mapper);
        return;
    }
    if (IsCollapsed())
    {
        int const f = mapper.GetMappedIndex(rangeStart);
        if (f != first)
        {
            count += first - f;
            first = f;
        }
        count = std::min(count, mapper.GetMappedIndex(rangeStart + rangeFrames - 1) - first + 1);
    }
    DrawSelectionBars(toolbox, x, y, cellWidth, first, count);
}

void TL_Layer::DrawTrackSelectedCells(TL_GraphicToolbox* toolbox, TL_VisualControl*, int x, int y,
                                      int cellWidth, TL_CellsSelection const& cells, int, int,
                                      TL_IndexMapper const& mapper)
{
    if (!cells.IsCell())
        return;
    int const t = m_track.GetStartFrame();
    int const n = m_track.GetNumberOfFrames();
    int const s0 = mapper.GetMappedIndex(cells.GetStartCell());
    int const s1 = mapper.GetMappedIndex(cells.GetStartCell() + cells.GetNumberOfCells() - 1) + 1;
    int const t0 = mapper.GetMappedIndex(t);
    int const t1 = mapper.GetMappedIndexCeil(t + n);
    auto block = [&](int from, int to, int top, int height, unsigned long colour)
    {
        if (to - from < 1)
            return;
        toolbox->DrawSolidRectangle(x + from * cellWidth + 1, y + top, (to - from) * cellWidth - 2, height,
                                    colour);
    };
    block(s0, std::min(t0, s1), 2, 14, kGrey);
    block(std::max(t0, s0), std::min(t1, s1), 0, 19, kBlack);
    block(std::max(t1, s0), s1, 2, 14, kGrey);
}

void TL_Layer::DrawTrackSymbols(TL_GraphicToolbox* toolbox, TL_VisualControl* control, int x, int y,
                                int cellWidth, bool selected, TL_CellsSelection const& cells, int first,
                                int count, TL_IndexMapper const& mapper)
{
    int const t = m_track.GetStartFrame();
    int const n = m_track.GetNumberOfFrames();
    if (n <= 0)
        return;
    int const ct = mapper.GetMappedIndex(t);
    int const from = std::max(ct, first);
    int const to = std::min(mapper.GetMappedIndex(t + n - 1), first + count - 1);
    TL_BasicWindow* window = control != nullptr ? control->GetBasicWindow() : GetBasicWindow();
    for (int k = from; k <= to; ++k)
    {
        int const i = k - ct;
        if (i < 0 || i >= n)
            continue;
        int const f = std::max(0, mapper.GetReverseMappedIndex(k));
        bool const sel = selected && cells.IsCell() && cells.IsCellIncluded(f);
        if (TL_ExposureSymbol* exposure = m_track.GetExposureSymbol(i))
        {
            exposure->SetBasicWindow(window);
            exposure->SetParent(control);
            exposure->SetPosition(k * cellWidth, 0);
            exposure->SetSize(cellWidth, TL_LAYER_HEIGHT);
            exposure->SetSelectMode(sel);
            exposure->Draw(toolbox, x, y, 0, 0, cellWidth, TL_LAYER_HEIGHT);
        }
        if (TL_FrameSymbol* symbol = m_track.GetFrameSymbol(i))
        {
            symbol->SetBasicWindow(window);
            symbol->SetParent(control);
            symbol->SetPosition(k * cellWidth, 0);
            symbol->SetSize(cellWidth, TL_LAYER_HEIGHT);
            symbol->SetSelectMode(sel);
            symbol->Draw(toolbox, x, y, 0, 0, cellWidth, TL_LAYER_HEIGHT);
        }
    }
}

void TL_Layer::DrawTrackGhost(TL_GraphicToolbox* toolbox, TL_VisualControl*, int x, int y, int cellWidth,
                              TL_IndexMapper const& mapper)
{
    if (m_ghostLength <= 0)
        return;
    int const c0 = mapper.GetMappedIndex(m_ghostStart);
    int const c1 = mapper.GetMappedIndex(m_ghostStart + m_ghostLength - 1);
    toolbox->DrawSolidRectangle(x + c0 * cellWidth, y + 2, (c1 - c0 + 1) * cellWidth, 17, m_ghostColour);
}

void TL_Layer::DrawMiniBar(TL_GraphicToolbox* toolbox, TL_VisualControl*, int x, int y, int cellWidth,
                           int first, int count, TL_IndexMapper const& mapper, int rangeStart,
                           int rangeFrames)
{
    if (rangeFrames > 0)
        ClipToRange(mapper, rangeStart, rangeFrames, first, count);
    if (count <= 0)
        return;
    unsigned long const bar = m_track.GetBarColor();
    toolbox->DrawBox(x + first * cellWidth, y + 6, cellWidth * count, 6,
                     TL_GraphicToolbox::CreateLighterColor(bar), bar,
                     TL_GraphicToolbox::CreateDarkerColor(bar), first == mapper.GetMappedIndex(rangeStart),
                     first + count == mapper.GetMappedIndex(rangeStart + rangeFrames), true, true, 0);
}

void TL_Layer::DrawTrack(TL_GraphicToolbox* toolbox, TL_VisualControl* control, int x, int y, int cellWidth,
                         bool selected, TL_CellsSelection const& cells, bool showGhost, int first, int count,
                         TL_IndexMapper const& mapper)
{
    DrawBackgroundTrack(toolbox, control, x, y, cellWidth, selected, cells, first, count, mapper, first,
                        count);
    DrawTrackSymbols(toolbox, control, x, y, cellWidth, selected, cells, first, count, mapper);
    if (showGhost)
        DrawTrackGhost(toolbox, control, x, y, cellWidth, mapper);
}

// --- gestures ---

void TL_Layer::DragBar(int offset, int frame, TL_CellsSelection const& cells, PL_Keyboard::Flags)
{
    SetGhost(frame - offset,
             cells.GetNumberOfCells() != 0 ? cells.GetNumberOfCells() : m_track.GetNumberOfFrames(),
             kOrangeGhost);
}

void TL_Layer::DropBar(int, int, TL_CellsSelection const&, PL_Keyboard::Flags)
{
    ClearGhost();
}

bool TL_Layer::CanDragBar(TL_CellsSelection const& cells, PL_Keyboard::Flags) const
{
    return cells.IsCell();
}

void TL_Layer::DragStretchBarFromStart(int offset, PL_Keyboard::Flags, int start, int frames)
{
    SetGhost(start + frames - 1 + offset, 1 - offset, kOrangeGhost);
}

void TL_Layer::DragStretchBarFromEnd(int offset, PL_Keyboard::Flags, int start)
{
    SetGhost(start, offset + 1, kOrangeGhost);
}

void TL_Layer::DropStretchBarFromStart(int, PL_Keyboard::Flags)
{
    ClearGhost();
}

void TL_Layer::DropStretchBarFromEnd(int, PL_Keyboard::Flags)
{
    ClearGhost();
}

void TL_Layer::DragOverwrite(int start, int frames)
{
    SetGhost(start, frames, kOrangeGhost);
}

void TL_Layer::DragHandle(int offset, PL_Keyboard::Flags)
{
    SetGhost(m_track.GetStartFrame(), offset + 1, kBlueGhost);
}

void TL_Layer::DropHandle(int, PL_Keyboard::Flags)
{
    ClearGhost();
}

bool TL_Layer::GetToolTip(int, UT_String&) const
{
    return false;
}

int TL_Layer::GetMaximumFrame(bool withGhost) const
{
    int last = m_track.GetStartFrame() + m_track.GetNumberOfFrames() - 1;
    if (withGhost && m_ghostLength > 0)
        last = std::max(last, m_ghostStart + m_ghostLength - 1);
    return last;
}
