#pragma once
// The scene manager: the project's scenes in their order, each row with the current-scene marker, a
// visibility box and the name. Scenes are added, deleted, reordered by dragging, shown or hidden, renamed
// and recoloured, each change one undoable command; a double click makes a scene current. The panel follows
// the project's scene notifications.
#include "AS_DopeSheetNotif.h"
#include "UI_DialogController.h"

#include <QImage>
#include <QPointer>
#include <QWidget>
#include <functional>

class CAnimationSetObj;
class CDopeSheetObj;
class GUT_CmdUI;
class QListWidgetItem;
class QMenu;
class QToolButton;
class QLineEdit;
class UI_ColorLabel;
class UI_DragListBox;

// The geometry and painting of one scene row.
class SQ_SceneListItem
{
public:
    // c: the style's check-box size; p: the marker picture's size.
    static int Height(QSize c, QSize p, QFontMetrics const& font);
    static int Width(QSize c, QSize p, QFontMetrics const& font, QString const& name);
    // The visibility box inside a row of that height, in row coordinates.
    static QRect VisibilityRect(QSize c, QSize p, int rowHeight);
};

class SQ_PropertiesDlg : public UI_DialogController
{
    Q_OBJECT
public:
    explicit SQ_PropertiesDlg(QWidget* parent);
    void SetName(QString const& name);
    QString GetName() const;
    void SetBackgroundColor(QColor const& colour);
    QColor GetBackgroundColor() const;
    void SetDope(CDopeSheetObj* scene) { m_scene = scene; }

private:
    QLineEdit* m_nameEdit = nullptr;
    UI_ColorLabel* m_colour = nullptr;
    CDopeSheetObj* m_scene = nullptr;
};

class SQ_SceneListDlg : public QWidget, public AS_DopeSheetObserverInterface
{
    Q_OBJECT
public:
    explicit SQ_SceneListDlg(QWidget* parent);
    ~SQ_SceneListDlg() override;

    void FinishCreate();
    void CreateMenus();
    void SetAnimationSet(CAnimationSetObj* project);
    void RefreshContent();
    void ToggleVisibility(CDopeSheetObj* scene);
    void OnUpdateDopeSheetObj(AS_DopeSheetUpdateData const& record) override;

    // What refreshes the timeline's layer list, run once 55 ms after a scene became current.
    void SetLayerRefresh(std::function<void()> refresh) { m_layerRefresh = std::move(refresh); }
    static constexpr int kLayerRefreshDelayMs = 55;

    // The name the add button gives a new scene: the first "Scene-n" from 2 on that the project accepts.
    static QString NewSceneName(CAnimationSetObj const& project);

    UI_DragListBox* SceneList() const { return m_sceneList; }
    // The visibility box of a row, in the list's viewport coordinates.
    QRect VisibilityRect(int row) const;
    QMenu* ContextMenu() const { return m_contextMenu; }
    CDopeSheetObj* SceneAt(int row) const;

public slots:
    void OnProperties();
    void OnUpdateProperties(GUT_CmdUI* ui);
    void OnUpdateNewScene(GUT_CmdUI* ui);
    void OnUpdateMakeCurrent(GUT_CmdUI* ui);
    void OnMakeCurrent();
    void OnNewScene();
    void OnUpdateDeleteScene(GUT_CmdUI* ui);
    void OnDeleteScene();

protected slots:
    void OnSceneListClicked(int button, QListWidgetItem* item, QPoint position);
    void OnSceneListDoubleClicked(QListWidgetItem* item);
    void OnSceneListItemMoved(int from, int to);
    void OnButtonAdd();
    void OnButtonErase();
    void OnButtonContext();
    void OnContextMenuRequested(QListWidgetItem* item, QPoint position);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void AppendRow(CDopeSheetObj* scene);
    void EnableErase();
    int SelectedRow() const;

    QWidget* m_form = nullptr;
    QToolButton* m_addButton = nullptr;
    QToolButton* m_eraseButton = nullptr;
    QToolButton* m_contextButton = nullptr;
    UI_DragListBox* m_sceneList = nullptr;
    QMenu* m_contextMenu = nullptr;
    CAnimationSetObj* m_project = nullptr;
    QImage m_marker;
    std::function<void()> m_layerRefresh;
};
