#include "TL_LayersControl.h"

#include "DD_DropMode.h"
#include "TL_GraphicToolbox.h"
#include "TL_Layer.h"
#include "TL_LayerList.h"
#include "TL_Window.h"

#include <algorithm>
#include <cstdlib>

namespace
{

int RowHeight()
{
    return TL_Layer::GetLayerHeight();
}

} // namespace

TL_LayersControl::TL_LayersControl(TL_VisualControl* parent) : TL_GenericVisualControl(parent) {}

void TL_LayersControl::SetLayerList(TL_LayerList* list)
{
    m_list = list;
    if (list != nullptr)
        list->AddSelectionListener(*this);
}

int TL_LayersControl::GetMinimalHeight() const
{
    return m_list != nullptr ? m_list->GetNumberOfLayers() * RowHeight() : 0;
}

void TL_LayersControl::Draw(TL_GraphicToolbox* toolbox, int originX, int originY, int, int top, int width,
                            int height)
{
    int const rows = m_list != nullptr ? m_list->GetNumberOfLayers() : 0;
    if (rows == 0)
        return;
    int const first = std::min(std::max(top, 0) / RowHeight(), rows - 1);
    int const last = std::min((std::max(top, 0) + height - 1) / RowHeight(), rows - 1);
    TL_Selection const selection = m_list->GetSelection();
    for (int r = first; r <= last; ++r)
    {
        TL_Layer* layer = m_list->GetLayer(r);
        layer->SetPosition(0, r * RowHeight());
        layer->SetSize(width, RowHeight());
        layer->SetChildSelectedMode(layer->IsCollapsed() && layer->HasChild() && m_list->ChildIsSelected(r));
        layer->SetSelectedMode(selection.IsLayerIncluded(r));
        layer->Draw(toolbox, originX + GetPositionX(), originY + GetPositionY(), 0, 0, width,
                    layer->GetHeight());
    }
    if (m_dropRow != -1 && m_dropAccepted)
    {
        int const indent = TL_Layer::GetLayerHeight() > 0 ? m_list->GetLayer(0)->GetLayerIndent() : 20;
        toolbox->DrawInvertTracker(originX + GetPositionX() + indent * (m_dropDepth + 1) + 2,
                                   originY + GetPositionY(), 2, rows * RowHeight());
    }
}

void TL_LayersControl::RefreshSelected()
{
    TL_Selection const selection = m_list->GetSelection();
    for (int i = 0; i < selection.GetNumberOfLayers(); ++i)
        if (TL_Layer* layer = m_list->GetLayer(selection.GetLayerAt(i)))
            layer->Refresh();
}

TL_VisualControl* TL_LayersControl::OnLeftButtonDown(int x, int y, PL_Keyboard::Flags flags)
{
    m_pressX = x;
    m_pressY = y;
    if (m_list == nullptr)
        return nullptr;
    int const row = y < 0 ? -1 : y / RowHeight();
    if (row < 0 || row >= m_list->GetNumberOfLayers())
    {
        RefreshSelected();
        m_list->SetSelection(TL_Selection());
        m_list->NotifySelectionListeners();
        return nullptr;
    }
    TL_Layer* layer = m_list->GetLayer(row);
    bool const shown = layer->IsShown();
    layer->OnLeftButtonDown(x - layer->GetPositionX(), y - layer->GetPositionY(), flags);
    if (layer->IsShown() != shown)
    {
        m_list->UpdateLayerShowState(row);
        layer->Refresh();
        return nullptr;
    }
    if (layer->TestCollapseControlHit(x - layer->GetPositionX(), y - layer->GetPositionY()))
    {
        if (layer->IsCollapsed())
            m_list->ExpandLayer(row);
        else
            m_list->CollapseLayer(row);
        return nullptr;
    }
    TL_Selection selection = m_list->GetSelection();
    if (flags.IsDiscontinuousSelection())
    {
        RefreshSelected();
        if (!selection.IsLayerIncluded(row))
        {
            selection.AddLayer(row);
            m_list->SetSelection(selection);
            layer->Refresh();
            m_list->NotifySelectionListeners();
            m_selectionChangedAtPress = true;
        }
    }
    else if (flags.IsShiftPressed())
    {
        int const from = selection.GetNumberOfLayers() > 0 ? selection.GetLayerAt(0) : row;
        RefreshSelected();
        TL_Selection range(from);
        for (int r = std::min(from, row); r <= std::max(from, row); ++r)
        {
            range.AddLayer(r);
            m_list->GetLayer(r)->Refresh();
        }
        m_list->SetSelection(range);
        m_list->NotifySelectionListeners();
        m_selectionChangedAtPress = true;
    }
    else if (flags.IsAlternatePressed())
    {
        RefreshSelected();
        m_list->SetSelectionWithChilds(TL_Selection(row));
        TL_Selection const widened = m_list->GetSelection();
        RefreshSelected();
        layer->Refresh();
        m_list->SetSelection(widened);
        m_list->NotifySelectionListeners();
        m_selectionChangedAtPress = true;
    }
    else if (!selection.IsLayerIncluded(row))
    {
        RefreshSelected();
        layer->Refresh();
        m_list->SetSelection(TL_Selection(row));
        m_list->NotifySelectionListeners();
        m_selectionChangedAtPress = true;
    }
    m_lastFlags = flags;
    return this;
}

TL_LayersControl::DropTarget TL_LayersControl::TargetAt(int y) const
{
    DropTarget target;
    int const rows = m_list != nullptr ? m_list->GetNumberOfLayers() : 0;
    if (rows == 0)
        return target;
    int const held = std::clamp(y, 0, rows * RowHeight() - 1);
    int const row = held / RowHeight();
    int const rem = held % RowHeight();
    target.zone = rem <= 3 ? 0 : rem >= RowHeight() - 4 ? 2 : 1;
    target.row = row;
    if (target.zone == 1)
    {
        target.onto = true;
    }
    else if (target.zone == 2)
    {
        if (row + 1 >= rows)
        {
            target.row = -1;
            target.onto = true;
            target.below = true;
        }
        else if (m_list->GetLayer(row + 1)->GetDepth() != m_list->GetLayer(row)->GetDepth())
        {
            target.row = row + 1;
        }
        else
        {
            target.below = true;
        }
    }
    return target;
}

void TL_LayersControl::ClearDropPlace()
{
    if (m_dropRow == -1 || m_list == nullptr)
        return;
    for (int r = m_dropRow - 1; r <= m_dropRow + 1; ++r)
        if (r >= 0 && r < m_list->GetNumberOfLayers())
        {
            m_list->GetLayer(r)->SetLineMode(TL_Layer::LineMode(1));
            m_list->GetLayer(r)->Refresh();
        }
}

void TL_LayersControl::DropFeedback(int y, PL_Keyboard::Flags flags, TL_VisualControl*)
{
    int const rows = m_list->GetNumberOfLayers();
    if (rows == 0)
        return;
    int const row = std::clamp(y, 0, rows * RowHeight() - 1) / RowHeight();
    DropTarget const target = TargetAt(y);
    TL_Layer* layer = m_list->GetLayer(row);
    if (row == m_dropRow && static_cast<int>(layer->GetLineMode()) == target.zone && flags == m_lastFlags)
    {
        m_lastFlags = flags;
        return;
    }
    ClearDropPlace();
    if (target.zone == 0)
    {
        layer->SetLineMode(TL_Layer::LineMode(0));
        if (row > 0)
            m_list->GetLayer(row - 1)->SetLineMode(TL_Layer::LineMode(2));
    }
    else if (target.zone == 2)
    {
        layer->SetLineMode(TL_Layer::LineMode(2));
        if (row + 1 < rows)
            m_list->GetLayer(row + 1)->SetLineMode(TL_Layer::LineMode(0));
    }
    layer->Refresh();
    Refresh();
    m_dropRow = row;
    m_dropDepth = target.row == -1 ? 0 : m_list->GetLayer(target.row)->GetDepth() + (target.onto ? 1 : 0);
    TL_BasicWindow* window = GetBasicWindow();
    if (!m_externalDrag)
    {
        bool ok = m_list->TestMoveSelectionOnLayer(target.row, target.onto, target.below);
        if (!ok && target.zone != 1 && target.row != -1 &&
            m_list->TestMoveSelectionOnLayer(row, true, target.below))
        {
            ok = true;
            m_dropDepth = layer->GetDepth() + 1;
        }
        m_dropAccepted = ok;
        if (window != nullptr)
            window->SetDragSupport(ok ? 1 : 0);
    }
    else if (window != nullptr && window->GetDragObject() != nullptr)
    {
        DD_DropMode mode;
        m_dropAccepted = m_list->TestExternalMoveOnLayer(*window->GetDragObject(), mode, target.row, flags,
                                                         target.onto, target.below);
        window->SetDragSupport(!m_dropAccepted ? 0 : mode.m_move ? 1 : mode.m_link ? 4 : 2);
    }
    m_lastFlags = flags;
}

void TL_LayersControl::OnMouseMove(int x, int y, PL_Keyboard::Flags flags, TL_VisualControl* capture)
{
    if (m_list == nullptr)
        return;
    TL_BasicWindow* window = GetBasicWindow();
    bool const hasObject = window != nullptr && window->GetDragObject() != nullptr;
    if (capture == nullptr && !hasObject && !m_externalDrag && x >= 0 && x < GetWidth() && y >= 0)
    {
        int const row = y / RowHeight();
        if (row < m_list->GetNumberOfLayers() && window != nullptr)
        {
            UT_String const text = m_list->GetLayer(row)->GetAnnotation();
            window->ShowToolTip(&text);
        }
        return;
    }
    if (capture == this && !m_externalDrag && !hasObject)
    {
        if (m_list->IsSelectionComplete() && (std::abs(x - m_pressX) > 4 || std::abs(y - m_pressY) > 4) &&
            window != nullptr)
        {
            m_dropRow = -1;
            if (TL_DragObject* object = m_list->CreateSelectionDragObject(true, true, true))
            {
                window->SetDragSupport(0);
                window->StartDrag(object);
            }
        }
        return;
    }
    if (capture == this || m_externalDrag)
        DropFeedback(y, flags, capture);
}

void TL_LayersControl::OnLeftButtonUp(int, int y, PL_Keyboard::Flags flags, TL_VisualControl* capture)
{
    if (m_list == nullptr)
        return;
    TL_BasicWindow* window = GetBasicWindow();
    bool const hasObject = window != nullptr && window->GetDragObject() != nullptr;
    if ((capture == this && (hasObject || m_externalDrag)) || (capture != this && m_externalDrag))
    {
        if (m_dropRow != -1)
        {
            TL_Layer* layer = m_list->GetLayer(m_dropRow);
            int const mode = static_cast<int>(layer->GetLineMode());
            bool const onto = mode == 1;
            bool below = mode == 2;
            int target = m_dropRow;
            if (below && !onto)
            {
                if (m_dropRow + 1 >= m_list->GetNumberOfLayers())
                    target = -1;
                else if (m_list->GetLayer(m_dropRow + 1)->GetDepth() != layer->GetDepth())
                {
                    target = m_dropRow + 1;
                    below = false;
                }
            }
            bool const end = target == -1;
            ClearDropPlace();
            if (!m_externalDrag)
            {
                if (m_list->TestMoveSelectionOnLayer(target, onto || end, below))
                    m_list->MoveSelectionOnLayer(target, onto || end, below);
            }
            else if (hasObject)
            {
                DD_DropMode copy = window->GetDropMode() != nullptr ? *window->GetDropMode() : DD_DropMode();
                m_list->ExternalMoveOnLayer(*window->GetDragObject(), copy, target, flags, onto || end,
                                            below);
            }
            m_dropRow = -1;
            Refresh();
        }
    }
    else if (capture == this && !hasObject)
    {
        int const row = y < 0 ? -1 : y / RowHeight();
        if (row >= 0 && row < m_list->GetNumberOfLayers() && !m_selectionChangedAtPress)
        {
            TL_Selection selection = m_list->GetSelection();
            if (flags.IsDiscontinuousSelection())
            {
                if (selection.GetNumberOfLayers() > 1 && selection.IsLayerIncluded(row))
                {
                    selection.RemoveLayer(row);
                    m_list->SetSelection(selection);
                    m_list->GetLayer(row)->Refresh();
                    m_list->NotifySelectionListeners();
                }
            }
            else if (!flags.IsShiftPressed() && !flags.IsAlternatePressed())
            {
                RefreshSelected();
                m_list->GetLayer(row)->Refresh();
                m_list->SetSelection(TL_Selection(row));
                m_list->NotifySelectionListeners();
            }
        }
    }
    m_externalDrag = false;
    m_selectionChangedAtPress = false;
}

void TL_LayersControl::OnContinueMouseOperation(int x, int y, PL_Keyboard::Flags flags,
                                                TL_VisualControl* capture)
{
    if (capture != nullptr)
        return;
    m_dropRow = -1;
    m_externalDrag = true;
    OnMouseMove(x, y, flags, nullptr);
}

void TL_LayersControl::OnPauseMouseOperation(TL_VisualControl*)
{
    if (m_dropRow != -1)
    {
        ClearDropPlace();
        m_dropRow = -1;
        Refresh();
    }
    m_externalDrag = false;
}

void TL_LayersControl::OnRightButtonDown(int, int y, PL_Keyboard::Flags)
{
    if (m_list == nullptr)
        return;
    int const row = y < 0 ? -1 : y / RowHeight();
    if (row < 0 || row >= m_list->GetNumberOfLayers())
    {
        RefreshSelected();
        m_list->SetSelection(TL_Selection());
        m_list->NotifySelectionListeners();
        return;
    }
    if (!m_list->GetSelection().IsLayerIncluded(row))
    {
        RefreshSelected();
        m_list->GetLayer(row)->Refresh();
        m_list->SetSelection(TL_Selection(row));
        m_list->NotifySelectionListeners();
    }
}

void TL_LayersControl::OnLeftDoubleClick(int x, int y, PL_Keyboard::Flags flags)
{
    if (m_list == nullptr)
        return;
    int const row = y < 0 ? -1 : y / RowHeight();
    if (row >= 0 && row < m_list->GetNumberOfLayers())
    {
        TL_Layer* layer = m_list->GetLayer(row);
        layer->OnLeftDoubleClick(x - layer->GetPositionX(), y - layer->GetPositionY(), flags);
    }
}

void TL_LayersControl::FillMenu(TL_Menu& menu, int, int)
{
    if (m_list != nullptr)
        m_list->FillMenuForLayerSelection(menu);
}

void TL_LayersControl::ExecuteMenuCommand(int id)
{
    if (m_list != nullptr && GetBasicWindow() != nullptr)
        m_list->ExecuteMenuCommand(id, *GetBasicWindow());
}

void TL_LayersControl::OnNotified(TL_Notifier*)
{
    Refresh();
}
