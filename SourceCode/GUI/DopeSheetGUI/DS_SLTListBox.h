#pragma once
// The strip under the exposure-sheet grid that lists the drawings on the static light table, one tile per
// drawing, left to right: a visibility box, an over/under icon, the thumbnail and the name. Clicks toggle the
// flags, the context menus show, hide, layer and remove drawings, and the strip keeps the light table in step
// with the scene: drawings whose scene, element or drawing goes away leave, renamed drawings are renamed and
// changed drawings or colours get new thumbnails.

#include "AS_DopeSheetNotif.h"
#include "CM_GlobalColorEditorObservable.h"
#include "DD_DropReceiver.h"
#include "UI_DragListBox.h"
#include "UT_String.h"

#include <QImage>
#include <QListWidgetItem>
#include <QTimer>

#include <functional>

class AS_DrawingKey;
class CAnimationSetObj;
class CDopeSheetView;
class DS_StaticLightTableControl;
class DS_StaticLightTableElement;
class GUT_CmdUI;
class QMenu;

// One tile: the key of its element, which the control owns.
class DS_SLTListBoxItem : public QListWidgetItem
{
public:
    static constexpr int kWidth = 70;
    static constexpr int kHeight = 112;

    DS_SLTListBoxItem(QListWidget* list, DS_StaticLightTableElement* element);
    DS_StaticLightTableElement* GetElement() const { return m_element; }
    // Click zones, relative to the tile's top-left corner.
    static bool OnVisiblityPixmap(QPoint const& point);
    static bool OnOverlayPixmap(QPoint const& point);

private:
    DS_StaticLightTableElement* m_element;
};

class DS_SLTListBox : public UI_DragListBox,
                      public DD_DropReceiver,
                      public CM_ColorEditorObserverInterface,
                      public AS_DopeSheetObserverInterface
{
    Q_OBJECT
public:
    explicit DS_SLTListBox(QWidget* parent);
    ~DS_SLTListBox() override;

    void SetLightTableCtrl(DS_StaticLightTableControl* control);
    void SetDopeSheetView(CDopeSheetView* view) { m_window = view; }
    void SetAnimationSet(CAnimationSetObj* project);

    void AddDrawing(AS_DrawingKey const& key);
    // Every drawing of the exposure-sheet selection; whether any drawing was met.
    bool OnAddDopeSheetSelection();
    void RemoveDrawingInDopesheet(AS_DopeSheetId const& scene);
    void RemoveDrawingInLevel(AS_CommonLevelId const& level);
    void Remove_OneElement(AS_DrawingKey const& key);
    void AttachDetachDrawing(AS_DrawingKey const& key);
    void RenameDrawing(AS_DrawingKey const& key, UT_String const& name);
    // Stops the periodic check once the list is empty; it runs on while drawings remain.
    void StopTimer();
    void CreateMenus();

    // Drops: only cells dragged from the exposure-sheet grid, which add the grid's selection; the payload
    // itself is not read.
    DD_DropMode DragEnter(DD_DragMessage const& message, DD_DragObjectDescriptor const& descriptor) override;
    DD_DropMode DragOver(DD_DragMessage const& message, DD_DragObjectDescriptor const& descriptor) override;
    void DragLeave() override;
    bool DropObject(DD_DropMode const& mode, DD_DragObject& object) override;

    void OnUpdateDopeSheetObj(AS_DopeSheetUpdateData const& data) override;
    void OnUpdateColorEditor(CM_ColorUpdateData const& data) override;

    DS_SLTListBoxItem* Tile(int index) const;
    QTimer& GetTimer() { return m_timer; }
    QMenu* GetAreaMenu() const { return m_areaMenu; }
    QMenu* GetTileMenu() const { return m_tileMenu; }
    QImage const& GetOverlayPixmap() const { return m_overlayPixmap; }
    QImage const& GetUnderlayPixmap() const { return m_underlayPixmap; }

public slots:
    void OnUpdateRemove(GUT_CmdUI* ui);
    void OnRemove();
    void OnUpdateRemoveAll(GUT_CmdUI* ui);
    void OnRemoveAll();
    void OnUpdateUnderLayAll(GUT_CmdUI* ui);
    void OnUnderLayAll();
    void OnUpdateOverLayAll(GUT_CmdUI* ui);
    void OnOverLayAll();
    void OnUpdateShowAll(GUT_CmdUI* ui);
    void OnShowAll();
    void OnUpdateHideAll(GUT_CmdUI* ui);
    void OnHideAll();
    void OnUpdateShowHideElement(GUT_CmdUI* ui);
    void OnShowHideElement();
    void OnUpdateHideAllOthers(GUT_CmdUI* ui);
    void OnHideAllOthers();
    void OnTimer();
    void OnItemMoved(int from, int to);
    void OnClicked(int button, int row, QPoint const& position);
    void OnContextMenuRequested(int row, QPoint const& position);

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    unsigned long Background() const;
    void Append(DS_StaticLightTableElement* element);
    DS_SLTListBoxItem* CurrentTile() const;
    int FindTile(AS_DrawingKey const& key) const;
    void RemoveTilesWhere(std::function<bool(AS_DrawingKey const&)> const& match);
    void Repaint();

    CAnimationSetObj* m_project = nullptr;
    CDopeSheetView* m_window = nullptr;
    DD_DragMessage m_dragMessage;
    DS_StaticLightTableControl* m_control = nullptr;
    QTimer m_timer;
    QImage m_overlayPixmap;
    QImage m_underlayPixmap;
    QMenu* m_areaMenu = nullptr;
    QMenu* m_tileMenu = nullptr;
};
