#include "DS_SLTListBox.h"

#include "AS_CellIteratorObservable.h"
#include "AS_DopeSheetCellIterator.h"
#include "AS_DopeSheetDrawingObj.h"
#include "AS_DopeSheetLevelObj.h"
#include "AS_DrawingKey.h"
#include "CAnimationSetObj.h"
#include "CDopeSheetObj.h"
#include "CDopeSheetView.h"
#include "DD_DragLevelDescriptor.h"
#include "DS_StaticLightTableControl.h"
#include "GUT_ActionTarget.h"
#include "GUT_CmdUI.h"
#include "GUT_DrawText.h"
#include "RM_GuiResource.h"
#include "RM_RenderResource.h"
#include "UI_DialogController.h"
#include "UI_ZorvaneStyle.h"
#include "VS_RGBA.h"

#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyleOptionButton>
#include <QStyleOptionFrame>
#include <QStyledItemDelegate>

#include <exception>

namespace
{

// The periodic check of the light table's drawings, in milliseconds.
constexpr int kCheckPeriod = 5000;

// Paints every tile with its fixed geometry.
class TileDelegate : public QStyledItemDelegate
{
public:
    TileDelegate(DS_SLTListBox* list) : QStyledItemDelegate(list), m_list(list) {}

    QSize sizeHint(QStyleOptionViewItem const&, QModelIndex const&) const override
    {
        return QSize(DS_SLTListBoxItem::kWidth, DS_SLTListBoxItem::kHeight);
    }

    void paint(QPainter* painter, QStyleOptionViewItem const& option, QModelIndex const& index) const override
    {
        DS_SLTListBoxItem* const tile = m_list->Tile(index.row());
        DS_StaticLightTableElement* const element = tile ? tile->GetElement() : nullptr;
        if (!element)
            return;
        QStyle const* const style = m_list->style();
        QPoint const origin = option.rect.topLeft();
        auto const at = [&origin](int x0, int y0, int x1, int y1)
        { return QRect(origin + QPoint(x0, y0), origin + QPoint(x1, y1)); };
        painter->save();
        QStyleOptionFrame frame;
        frame.initFrom(m_list);
        frame.state = QStyle::State_Enabled | QStyle::State_Raised;
        frame.lineWidth = 1;
        frame.rect = at(1, 1, 33, 23);
        style->drawPrimitive(QStyle::PE_Frame, &frame, painter, m_list);
        QSize const box = UI_ZorvaneStyle::CheckBoxSizeHint();
        QStyleOptionButton check;
        check.initFrom(m_list);
        check.state = QStyle::State_Enabled | (element->IsVisible() ? QStyle::State_On : QStyle::State_Off);
        check.rect = QRect(origin + QPoint(17 - box.width() / 2, 12 - box.height() / 2), box);
        style->drawPrimitive(QStyle::PE_IndicatorCheckBox, &check, painter, m_list);
        frame.rect = at(36, 1, 68, 23);
        style->drawPrimitive(QStyle::PE_Frame, &frame, painter, m_list);
        QImage const& layer =
            element->GetOverlay() == 1 ? m_list->GetOverlayPixmap() : m_list->GetUnderlayPixmap();
        if (!layer.isNull())
        {
            QRect target(QPoint(), layer.size());
            target.moveCenter(frame.rect.center());
            painter->drawImage(target, layer);
        }
        frame.rect = at(1, 26, 68, 110);
        style->drawPrimitive(QStyle::PE_FrameGroupBox, &frame, painter, m_list);
        QPixmap const& thumbnail = element->GetThumbnail();
        if (!thumbnail.isNull())
        {
            QRect target(QPoint(), thumbnail.size());
            target.moveCenter(at(1, 26, 68, 88).center());
            painter->drawPixmap(target, thumbnail);
        }
        frame.rect = at(2, 92, 67, 109);
        style->drawPrimitive(QStyle::PE_Frame, &frame, painter, m_list);
        painter->setPen(m_list->palette().color(QPalette::Text));
        GUT_DrawText::DrawCenteredTextWithElipsis(*painter, frame.rect, element->GetName().ToQString());
        painter->restore();
    }

private:
    DS_SLTListBox* m_list;
};

} // namespace

DS_SLTListBoxItem::DS_SLTListBoxItem(QListWidget* list, DS_StaticLightTableElement* element)
    : QListWidgetItem(list), m_element(element)
{
    setSizeHint(QSize(kWidth, kHeight));
}

bool DS_SLTListBoxItem::OnVisiblityPixmap(QPoint const& point)
{
    return point.x() >= 0 && point.x() <= 34 && point.y() >= 0 && point.y() <= 24;
}

bool DS_SLTListBoxItem::OnOverlayPixmap(QPoint const& point)
{
    return point.x() >= 35 && point.x() <= 69 && point.y() >= 0 && point.y() <= 24;
}

DS_SLTListBox::DS_SLTListBox(QWidget* parent) : UI_DragListBox(parent, "SLTListBox")
{
    setSelectionMode(QAbstractItemView::NoSelection);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFrameShape(QFrame::NoFrame);
    setFlow(QListView::LeftToRight);
    setWrapping(false);
    setUniformItemSizes(true);
    setItemDelegate(new TileDelegate(this));
    CM_GlobalColorEditorObservable::GetInstance().AddObserver(this);
    AddSupportedObject(*DD_DragVectorLevelDescriptor::s_pObjectType);
    AddSupportedObject(*DD_DragBitmapLevelDescriptor::s_pObjectType);
    ConnectTo(DD_QtComponent(viewport()));
    m_overlayPixmap = RM_RenderResource::RM_LoadImage(UT_String("icons/DopeSheetLib/slt_overlay.png"));
    m_underlayPixmap = RM_RenderResource::RM_LoadImage(UT_String("icons/DopeSheetLib/slt_underlay.png"));
    GUT_ActionTargetList::RegisterTarget(this);
    CreateMenus();
    connect(this, &UI_DragListBox::ItemMoved, this, &DS_SLTListBox::OnItemMoved);
    connect(&m_timer, &QTimer::timeout, this, &DS_SLTListBox::OnTimer);
}

DS_SLTListBox::~DS_SLTListBox()
{
    m_timer.stop();
    CM_GlobalColorEditorObservable::GetInstance().RemoveObserver(this);
    if (m_project && m_project->GetDopeSheetNotifProxy())
        m_project->GetDopeSheetNotifProxy()->RemoveObserver(this);
    if (m_control)
        m_control->SetRemovalListener(nullptr);
    GUT_ActionTargetList::UnregisterTarget(this);
}

void DS_SLTListBox::CreateMenus()
{
    UI_Accelerators const* const registry = UI_DialogController::ActionRegistry();
    if (!registry)
        return;
    RM_GuiResource::MenuMap menus;
    try
    {
        RM_GuiResource::RM_LoadMenus(UT_String("dope_sheet_slt_menus.xml"), *registry, this, &menus);
    }
    catch (std::exception const&)
    {
        // A damaged or missing menu file leaves the strip without menus, not without the strip.
        return;
    }
    auto const menu = [&menus](char const* name) -> QMenu*
    {
        auto const found = menus.find(UT_String(QCoreApplication::translate("Menu", name)));
        return found == menus.end() ? nullptr : found->second.menu;
    };
    m_areaMenu = menu("sltAll");
    m_tileMenu = menu("sltElement");
}

void DS_SLTListBox::SetLightTableCtrl(DS_StaticLightTableControl* control)
{
    if (m_control)
        m_control->SetRemovalListener(nullptr);
    // The tiles show elements of the control they were made with.
    if (control != m_control)
        clear();
    m_control = control;
    // A drawing gone without notification leaves the light table at its next draw; its tile goes with it.
    if (m_control)
        m_control->SetRemovalListener(
            [this](AS_DrawingKey const& key)
            {
                int const row = FindTile(key);
                if (row >= 0)
                    delete takeItem(row);
            });
}

void DS_SLTListBox::SetAnimationSet(CAnimationSetObj* project)
{
    if (m_project && m_project->GetDopeSheetNotifProxy())
        m_project->GetDopeSheetNotifProxy()->RemoveObserver(this);
    if (project && project->GetDopeSheetNotifProxy())
        project->GetDopeSheetNotifProxy()->AddObserver(this);
    m_project = project;
    StopTimer();
}

unsigned long DS_SLTListBox::Background() const
{
    return VS_RGBA::QColorToCOLORREF(palette().color(QPalette::Current, QPalette::Base));
}

DS_SLTListBoxItem* DS_SLTListBox::Tile(int index) const
{
    return dynamic_cast<DS_SLTListBoxItem*>(item(index));
}

void DS_SLTListBox::Append(DS_StaticLightTableElement* element)
{
    if (element)
        new DS_SLTListBoxItem(this, element);
}

void DS_SLTListBox::AddDrawing(AS_DrawingKey const& key)
{
    if (m_control)
        Append(m_control->Add_Element(key, Background()));
}

bool DS_SLTListBox::OnAddDopeSheetSelection()
{
    if (!m_control || !m_project)
        return false;
    CDopeSheetObj* const scene = m_project->GetCurrentDopeSheet();
    if (!scene)
        return false;
    AS_DopeSheetCellIterator cells(AS_GlobalCellIteratorObservable);
    bool met = false;
    if (cells.TopLeft())
        do
        {
            AS_DopeSheetLevelObj* const level = cells.GetCurrentLevelPtr();
            if (!level)
                continue;
            do
            {
                AS_DopeSheetDrawingObj* const drawing = cells.GetDrawing();
                if (!drawing)
                    continue;
                met = true;
                AS_DrawingKey const key(scene->GetDopeSheetId(), level->GetCommonLevelId(),
                                        drawing->GetDrawingId());
                Append(m_control->Add_Element(drawing, key, cells.GetCellName(), Background(),
                                              scene->GetPalList(), true));
            } while (cells.NextDrawing());
        } while (cells.NextTopLevel());
    if (met)
        m_timer.start(kCheckPeriod);
    return met;
}

DD_DropMode DS_SLTListBox::DragEnter(DD_DragMessage const& message, DD_DragObjectDescriptor const&)
{
    m_dragMessage = message;
    DD_DropMode mode;
    mode.m_link = m_window && m_window->IsDoDrag();
    return mode;
}

DD_DropMode DS_SLTListBox::DragOver(DD_DragMessage const& message, DD_DragObjectDescriptor const& descriptor)
{
    return DragEnter(message, descriptor);
}

void DS_SLTListBox::DragLeave() {}

bool DS_SLTListBox::DropObject(DD_DropMode const&, DD_DragObject&)
{
    if (!m_window || !m_window->IsDoDrag())
        return false;
    return OnAddDopeSheetSelection();
}

int DS_SLTListBox::FindTile(AS_DrawingKey const& key) const
{
    for (int row = 0; row < count(); ++row)
        if (DS_SLTListBoxItem* const tile = Tile(row))
            if (tile->GetElement() && tile->GetElement()->GetKey() == key)
                return row;
    return -1;
}

void DS_SLTListBox::Remove_OneElement(AS_DrawingKey const& key)
{
    int const row = FindTile(key);
    if (row >= 0 && m_control && m_control->Remove_Element(key))
        delete takeItem(row);
}

void DS_SLTListBox::AttachDetachDrawing(AS_DrawingKey const& key)
{
    int const row = FindTile(key);
    if (row < 0 || !m_control)
        return;
    m_control->AttachDetach_Drawing(Tile(row)->GetElement(), nullptr);
    Repaint();
}

void DS_SLTListBox::RenameDrawing(AS_DrawingKey const& key, UT_String const& name)
{
    int const row = FindTile(key);
    if (row < 0)
        return;
    Tile(row)->GetElement()->SetName(name);
    Repaint();
}

void DS_SLTListBox::RemoveTilesWhere(std::function<bool(AS_DrawingKey const&)> const& match)
{
    for (int row = count() - 1; row >= 0; --row)
    {
        DS_SLTListBoxItem* const tile = Tile(row);
        if (!tile || !tile->GetElement())
            continue;
        AS_DrawingKey const key = tile->GetElement()->GetKey();
        if (match(key) && m_control && m_control->Remove_Element(key))
            delete takeItem(row);
    }
    StopTimer();
}

void DS_SLTListBox::RemoveDrawingInDopesheet(AS_DopeSheetId const& scene)
{
    RemoveTilesWhere([&scene](AS_DrawingKey const& key) { return key.m_scene == scene; });
}

void DS_SLTListBox::RemoveDrawingInLevel(AS_CommonLevelId const& level)
{
    RemoveTilesWhere([&level](AS_DrawingKey const& key) { return key.m_level == level; });
}

void DS_SLTListBox::StopTimer()
{
    if (count() == 0)
        m_timer.stop();
}

void DS_SLTListBox::Repaint()
{
    viewport()->update();
}

void DS_SLTListBox::OnUpdateDopeSheetObj(AS_DopeSheetUpdateData const& update)
{
    switch (update.m_kind)
    {
    case AS_DopeSheetUpdateData::eCurrentSceneAboutToChange:
        return;
    case AS_DopeSheetUpdateData::eSceneAboutToBeDeleted:
        if (update.m_scene)
            RemoveDrawingInDopesheet(update.m_scene->GetDopeSheetId());
        return;
    case AS_DopeSheetUpdateData::eLevelsRemoved:
        for (AS_CommonLevelId const& level : update.m_commonLevelIds)
            RemoveDrawingInLevel(level);
        return;
    case AS_DopeSheetUpdateData::eDrawingCleared:
    case AS_DopeSheetUpdateData::eDrawingDuplicated:
        AttachDetachDrawing(update.m_drawingKey);
        return;
    case AS_DopeSheetUpdateData::eDrawingRemoved:
        Remove_OneElement(update.m_drawingKey);
        return;
    case AS_DopeSheetUpdateData::eDrawingName:
        if (update.m_drawing)
            RenameDrawing(update.m_drawingKey, update.m_drawing->GetName());
        return;
    default:
        return;
    }
}

void DS_SLTListBox::OnUpdateColorEditor(CM_ColorUpdateData const& update)
{
    if (m_control && m_control->CheckColorUpdate(update.m_colorId))
        Repaint();
}

void DS_SLTListBox::OnTimer()
{
    if (count() > 0 && m_control && m_control->CheckDrawingUpdate())
        Repaint();
}

void DS_SLTListBox::OnItemMoved(int from, int to)
{
    MoveItem(from, to);
}

void DS_SLTListBox::mouseReleaseEvent(QMouseEvent* event)
{
    QPoint const position = event->position().toPoint();
    QListWidgetItem* const under = itemAt(position);
    UI_DragListBox::mouseReleaseEvent(event);
    if (under && event->button() == Qt::LeftButton)
        OnClicked(1, row(under), position);
}

void DS_SLTListBox::OnClicked(int button, int index, QPoint const& position)
{
    DS_SLTListBoxItem* const tile = button == 1 ? Tile(index) : nullptr;
    DS_StaticLightTableElement* const element = tile ? tile->GetElement() : nullptr;
    if (!element)
        return;
    QPoint const inside = position - visualItemRect(tile).topLeft();
    if (DS_SLTListBoxItem::OnVisiblityPixmap(inside))
        element->SetVisible(!element->IsVisible());
    else if (DS_SLTListBoxItem::OnOverlayPixmap(inside))
        element->SetOverlay(element->GetOverlay() == 1 ? 0 : 1);
    else
        return;
    if (m_control)
        m_control->Refresh_Canvas();
    Repaint();
}

void DS_SLTListBox::contextMenuEvent(QContextMenuEvent* event)
{
    QListWidgetItem* const under = itemAt(event->pos());
    OnContextMenuRequested(under ? row(under) : -1, event->globalPos());
}

void DS_SLTListBox::OnContextMenuRequested(int index, QPoint const& position)
{
    bool const onTile = Tile(index) != nullptr;
    if (m_control)
        m_control->SetCurrentItem(onTile ? index : -1);
    if (QMenu* const menu = onTile ? m_tileMenu : m_areaMenu)
        menu->popup(position);
}

DS_SLTListBoxItem* DS_SLTListBox::CurrentTile() const
{
    return m_control ? Tile(m_control->GetCurrentItem()) : nullptr;
}

void DS_SLTListBox::OnUpdateRemove(GUT_CmdUI* ui)
{
    ui->SetEnabled(count() > 0);
}

void DS_SLTListBox::OnRemove()
{
    DS_SLTListBoxItem* const tile = CurrentTile();
    if (!tile || !tile->GetElement())
        return;
    AS_DrawingKey const key = tile->GetElement()->GetKey();
    delete takeItem(row(tile));
    m_control->Remove_Element(key);
    m_control->SetCurrentItem(-1);
    StopTimer();
}

void DS_SLTListBox::OnUpdateRemoveAll(GUT_CmdUI* ui)
{
    ui->SetEnabled(count() > 0);
}

void DS_SLTListBox::OnRemoveAll()
{
    clear();
    if (m_control)
        m_control->RemoveAll();
    StopTimer();
}

void DS_SLTListBox::OnUpdateUnderLayAll(GUT_CmdUI* ui)
{
    ui->SetEnabled(count() > 0);
}

void DS_SLTListBox::OnUnderLayAll()
{
    if (m_control)
        m_control->OverUnderLayAll(false);
    Repaint();
}

void DS_SLTListBox::OnUpdateOverLayAll(GUT_CmdUI* ui)
{
    ui->SetEnabled(count() > 0);
}

void DS_SLTListBox::OnOverLayAll()
{
    if (m_control)
        m_control->OverUnderLayAll(true);
    Repaint();
}

void DS_SLTListBox::OnUpdateShowAll(GUT_CmdUI* ui)
{
    ui->SetEnabled(count() > 0);
}

void DS_SLTListBox::OnShowAll()
{
    if (m_control)
        m_control->ShowHideAll(true);
    Repaint();
}

void DS_SLTListBox::OnUpdateHideAll(GUT_CmdUI* ui)
{
    ui->SetEnabled(count() > 0);
}

void DS_SLTListBox::OnHideAll()
{
    if (m_control)
        m_control->ShowHideAll(false);
    Repaint();
}

void DS_SLTListBox::OnUpdateShowHideElement(GUT_CmdUI* ui)
{
    ui->SetEnabled(count() > 0);
}

void DS_SLTListBox::OnShowHideElement()
{
    if (DS_SLTListBoxItem* const tile = CurrentTile())
        m_control->ShowHideCurrent(tile->GetElement()->GetKey());
    Repaint();
}

void DS_SLTListBox::OnUpdateHideAllOthers(GUT_CmdUI* ui)
{
    ui->SetEnabled(count() > 0);
}

void DS_SLTListBox::OnHideAllOthers()
{
    if (DS_SLTListBoxItem* const tile = CurrentTile())
        m_control->HideAllOthers(tile->GetElement()->GetKey());
    Repaint();
}
