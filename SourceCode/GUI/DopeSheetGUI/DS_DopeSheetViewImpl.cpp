#include "DS_DopeSheetViewImpl.h"

#include "AS_CompositionOrder.h"
#include "AS_DopeSheetCellIterator.h"
#include "AS_DopeSheetDrawingObj.h"
#include "AS_DopeSheetLevelObj.h"
#include "AS_DrawingLevelObj.h"
#include "AS_MediaLinkLevelObj.h"
#include "AS_MediaSoundPlayback.h"
#include "AS_SoundLevel.h"
#include "CAnimationSetObj.h"
#include "CDopeSheetObj.h"
#include "CDopeSheetView.h"
#include "CM_GradientData.h"
#include "CM_SingleVersionColor.h"
#include "CThumbnailDrawingMgr.h"
#include "CZVTListBox.h"
#include "DC_CopyCommand.h"
#include "DC_LevelArrangeCommands.h"
#include "DD_DropMode.h"
#include "DS_ButtonBar.h"
#include "DS_DopeSheetConfig.h"
#include "DS_DopeSheetGrid.h"
#include "DS_SLTListBox.h"
#include "GR_VectorDrawingObj.h"
#include "PR_Preferences.h"
#include "PR_UserColorSettings.h"
#include "SE_SoundPlayerManagerAbstract.h"
#include "UT_UndoRedoManager.h"

#include <QApplication>
#include <QCoreApplication>
#include <QLabel>
#include <QMainWindow>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QSplitter>
#include <QTimer>

#include <algorithm>

namespace
{

constexpr auto kGroup = AS_COVisIdx::eExposureGroup;

CAnimationSetObj* Project()
{
    return CAnimationSetObj::s_pAS;
}

UT_String Label(char const* text)
{
    return UT_String(QCoreApplication::translate("DS_DopeSheetViewImpl", text));
}

PR_UserColorSettings::LevelColumn ColumnOf(AS_DopeSheetLevelObj const* level)
{
    return {level->GetLevelId(), level->GetLevelType()};
}

QLabel* FindFrameLabel()
{
    for (QWidget* const top : QApplication::topLevelWidgets())
        if (auto* const main = qobject_cast<QMainWindow*>(top))
            if (auto* const label = main->findChild<QLabel*>(QStringLiteral("pageNumbering")))
                return label;
    return nullptr;
}

} // namespace

DS_DopeSheetViewImpl::DS_DopeSheetViewImpl()
    : m_frameLabel(FindFrameLabel()), m_thumbnails(std::make_unique<CThumbnailDrawingMgr>()),
      m_thumbnailTimer(std::make_unique<QTimer>())
{
}

DS_DopeSheetViewImpl::~DS_DopeSheetViewImpl()
{
    StopMediaSoundPlayer();
    m_thumbnailTimer->stop();
    m_thumbnails->DestroyAllThumbnails();
    UnRegister();
    if (m_grid)
        m_grid->RemoveObserver(this);
    if (m_elementList)
        m_elementList->RemoveObserver(this);
    m_window = nullptr;
}

void DS_DopeSheetViewImpl::CreateDopeSheetView()
{
    QMainWindow* const window = m_window ? m_window->MainWindow() : nullptr;
    if (!window)
        return;
    m_verticalSplitter = new QSplitter(Qt::Vertical, window);
    m_verticalSplitter->setObjectName(QStringLiteral("verticalSplitter"));
    window->setCentralWidget(m_verticalSplitter);
    m_horizontalSplitter = new QSplitter(Qt::Horizontal, m_verticalSplitter);
    m_horizontalSplitter->setObjectName(QStringLiteral("horizontalSplitter"));
    m_horizontalSplitter->setFrameShape(QFrame::NoFrame);
    m_verticalSplitter->setCollapsible(0, false);

    int frames = DS_Config::Core(DS_Config::kExtraFrames);
    if (!DS_Config::Core(DS_Config::kNoExtraRow))
        ++frames;
    m_grid = new DS_DopeSheetGrid(frames, 1, m_thumbnails.get(), m_horizontalSplitter, "DS_DopeSheetGrid");
    m_grid->EnableMediaLink(!(Project() && Project()->IsCurrDSaTemplate()));
    m_horizontalSplitter->setCollapsible(0, false);
    m_grid->show();

    m_elementList = new CZVTListBox(false, m_grid, m_horizontalSplitter);
    m_horizontalSplitter->setStretchFactor(1, 0);
    m_horizontalSplitter->setCollapsible(1, false);
    m_elementList->setVisible(m_showElementList);

    m_lightTable = new DS_SLTListBox(m_verticalSplitter);
    m_lightTable->SetDopeSheetView(dynamic_cast<CDopeSheetView*>(window));
    m_lightTable->setFixedHeight(LightTableHeight());
    m_verticalSplitter->setStretchFactor(1, 0);
    m_verticalSplitter->setCollapsible(1, false);
    m_lightTable->setVisible(m_showLightTable);

    if (DS_Config::Gui(DS_Config::kButtonBar))
    {
        m_buttonBar = new DS_ButtonBar(window);
        m_buttonBar->setMovable(false);
    }
    m_horizontalSplitter->setSizes({std::max(0, window->width() - 110), 110});
    m_verticalSplitter->setSizes({std::max(0, window->height() - LightTableHeight()), LightTableHeight()});

    m_thumbnails->Initialize(m_grid);
    Register();
    m_grid->AddObserver(this);
    m_elementList->AddObserver(this);
    m_grid->SetShowNotes(m_showNotes);
}

void DS_DopeSheetViewImpl::Register()
{
    CAnimationSetObj* const project = Project();
    if (!project || m_registered)
        return;
    m_project = project;
    project->GetDopeSheetNotifProxy()->AddObserver(this);
    AS_GlobalCellIteratorObservable.AddObserver(this);
    CM_GlobalColorEditorObservable::GetInstance().AddObserver(this);
    m_registered = true;
    if (m_lightTable)
        m_lightTable->SetAnimationSet(project);
    if (PR_UserColorSettings* const settings = project->GetTimelineSettings())
    {
        m_timingAsBar = settings->m_showTimingAsBars;
        m_showLevelName = settings->m_showLevelNames;
        m_showNotes = settings->m_showNotes;
        m_showThumbnails = settings->m_showThumbnails;
    }
    if (m_grid)
    {
        m_grid->SetShowTimingAsBar(m_timingAsBar);
        m_grid->SetShowNotes(m_showNotes);
        m_grid->SetShowThumbnail(m_showThumbnails);
    }
    InternalUpdate();
    DopeSheetShowBmp(m_showThumbnails);
    UpdateSelection(false);
    ReloadListBox();
}

void DS_DopeSheetViewImpl::UnRegister()
{
    if (!m_registered)
        return;
    CM_GlobalColorEditorObservable::GetInstance().RemoveObserver(this);
    AS_GlobalCellIteratorObservable.RemoveObserver(this);
    if (m_lightTable)
        m_lightTable->SetAnimationSet(nullptr);
    // The project registered with, which may no longer be the current one.
    if (m_project)
        m_project->GetDopeSheetNotifProxy()->RemoveObserver(this);
    m_project = nullptr;
    m_registered = false;
}

int DS_DopeSheetViewImpl::LightTableHeight() const
{
    return m_lightTable ? m_lightTable->horizontalScrollBar()->sizeHint().height() + 114 : 0;
}

void DS_DopeSheetViewImpl::SetLightTableCtrl(DS_StaticLightTableControl* control)
{
    if (!m_lightTable)
        return;
    m_lightTable->SetAnimationSet(nullptr);
    m_lightTable->SetLightTableCtrl(control);
    m_lightTable->SetAnimationSet(Project());
}

void DS_DopeSheetViewImpl::SendSelectionToSLT()
{
    if (m_lightTable)
        m_lightTable->OnAddDopeSheetSelection();
}

CDopeSheetObj* DS_DopeSheetViewImpl::GetCurrentDopeSheet() const
{
    return Project() ? Project()->GetCurrentDopeSheet() : nullptr;
}

int DS_DopeSheetViewImpl::GetVisibleNumber() const
{
    CDopeSheetObj* const scene = GetCurrentDopeSheet();
    return scene ? scene->GetSPCompositionOrder()->GetVisibleSize(kGroup) : 0;
}

int DS_DopeSheetViewImpl::GetNumberOfElements() const
{
    CDopeSheetObj* const scene = GetCurrentDopeSheet();
    return scene ? scene->GetSPCompositionOrder()->GetSize() : 0;
}

bool DS_DopeSheetViewImpl::IsLastElement() const
{
    return AS_GlobalCellIteratorObservable.GetCurrentLevelIdx(kGroup).m_index >= GetVisibleNumber() - 1;
}

void DS_DopeSheetViewImpl::SetGridCurrent(int frame, int level)
{
    QSignalBlocker const blocker(m_grid);
    m_grid->setCurrentCell(m_grid->RowOf(frame, level), m_grid->ColumnOf(frame, level));
}

void DS_DopeSheetViewImpl::InternalUpdate()
{
    if (!m_grid)
        return;
    if (m_grid->numLevels() != GetVisibleNumber())
    {
        QSignalBlocker const blocker(m_grid);
        m_grid->setUpdatesEnabled(false);
        m_grid->setNumLevels(GetVisibleNumber());
        SetGridCurrent(AS_GlobalCellIteratorObservable.GetCurrentFrame(),
                       AS_GlobalCellIteratorObservable.GetCurrentLevelIdx(kGroup).m_index);
        m_grid->setUpdatesEnabled(true);
    }
    UpdateGrid();
    AS_CellIterator copy(AS_GlobalCellIteratorObservable);
    if (copy.GetDopeSheet() && copy.BeginVisibleFullIteration(true))
        UpdateAllElement(copy);
    UpdateRefreshList(1, CM_ColorId_t());
}

void DS_DopeSheetViewImpl::UpdateGrid()
{
    CDopeSheetObj* const scene = GetCurrentDopeSheet();
    if (!m_grid || !scene)
        return;
    QSignalBlocker const blocker(m_grid);
    if (DS_Config::Core(DS_Config::kNoExtraRow))
    {
        m_grid->setNumFrames(DS_Config::Core(DS_Config::kMaxFrames));
        m_grid->AdjustAllRows();
        return;
    }
    int const used = scene->GetSPCompositionOrder()->CalculateCellRange() + 1;
    int const extra = DS_Config::Core(DS_Config::kExtraFrames);
    int const count = m_grid->numFrames();
    bool keep = false;
    if (DS_Config::Gui(DS_Config::kExactFrameCount))
        keep = count == used && extra == 0;
    else
        // The sheet grows with the scene but never shrinks under the user.
        keep = count > used && count >= used + extra;
    if (!keep)
    {
        m_grid->setNumFrames(used + extra);
        m_grid->AdjustAllRows();
    }
}

void DS_DopeSheetViewImpl::UpdateOneElement(AS_DopeSheetLevelObj* level)
{
    CAnimationSetObj* const project = Project();
    AS_SPCompositionOrder* const order = AS_GlobalCellIteratorObservable.GetCompOrder();
    if (!level || !m_grid || !project || !order)
        return;
    int const visible = order->GetVisIdxFromLevelId(kGroup, level->GetLevelId()).m_index;
    if (visible < 0)
        return;
    if (PR_UserColorSettings* const settings = project->GetTimelineSettings())
    {
        int const width = settings->GetColumnWidth(ColumnOf(level));
        int const column = m_grid->ColumnOf(0, visible);
        if (m_grid->IsVerticalLayout() && column < m_grid->numCols() && m_grid->columnWidth(column) != width)
        {
            QSignalBlocker const blocker(m_grid);
            m_grid->setColumnWidth(column, width);
        }
    }
    m_grid->updateContents();
    m_grid->horizontalHeader()->viewport()->update();
}

void DS_DopeSheetViewImpl::UpdateAllElement(AS_CellIterator const& iterator)
{
    AS_CellIterator walk(iterator);
    if (walk.TopLeft())
        do
            UpdateOneElement(walk.GetCurrentLevelPtr());
        while (walk.NextLevel());
    if (CDopeSheetObj* const scene = GetCurrentDopeSheet())
        m_lastShownScene = scene->GetDopeSheetId().GetId();
}

void DS_DopeSheetViewImpl::ReloadListBox()
{
    if (!m_elementList)
        return;
    int const scroll = m_elementList->verticalScrollBar()->value();
    int const current = m_elementList->currentRow();
    m_elementList->Clear();
    if (CDopeSheetObj* const scene = GetCurrentDopeSheet())
    {
        AS_SPCompositionOrder const* const order = scene->GetSPCompositionOrder();
        for (int index = order->GetSize() - 1; index >= 0; --index)
        {
            if (!order->IsSupportVisible(kGroup, order->GetLevelId(index)))
                continue;
            AS_DopeSheetLevelObj* const level = order->GetLevelPtr(static_cast<unsigned>(index));
            if (!level)
                continue;
            m_elementList->AddLevel(index, level->GetDecoratedLevelName(), order->IsLevelVisible(index));
        }
    }
    m_elementList->verticalScrollBar()->setValue(scroll);
    if (current >= 0 && current < m_elementList->count())
        m_elementList->setCurrentRow(current);
}

void DS_DopeSheetViewImpl::AddMissingFrames()
{
    if (!m_grid)
        return;
    QSignalBlocker const blocker(m_grid);
    m_grid->setNumFrames(m_grid->numFrames() + DS_Config::Core(DS_Config::kExtraFrames));
    m_grid->AdjustAllRows();
}

void DS_DopeSheetViewImpl::ResetWidth()
{
    if (Project() && Project()->GetTimelineSettings())
        Project()->GetTimelineSettings()->ResetColumnWidth();
    if (m_grid)
    {
        QSignalBlocker const blocker(m_grid);
        m_grid->AdjustAllCols();
    }
}

void DS_DopeSheetViewImpl::ChangeColWidth(int column, int width)
{
    // The width belongs to the level of the resized column, which need not be the current one.
    CDopeSheetObj* const scene = GetCurrentDopeSheet();
    if (!scene || !Project()->GetTimelineSettings())
        return;
    AS_DopeSheetLevelObj* const level = scene->GetSPCompositionOrder()->GetLevelVisiblePtr(kGroup, column);
    if (!level)
        return;
    Project()->GetTimelineSettings()->SetColumnWidth(ColumnOf(level), width);
}

void DS_DopeSheetViewImpl::DopeSheetShowLevelName()
{
    m_showLevelName = !m_showLevelName;
    if (PR_UserColorSettings* const settings = Project() ? Project()->GetTimelineSettings() : nullptr)
    {
        settings->m_showLevelNames = m_showLevelName;
        settings->SetModified();
    }
    if (m_grid)
        m_grid->SetShowLevelName(m_showLevelName);
    InternalUpdate();
}

void DS_DopeSheetViewImpl::DopeSheetExposureWithText()
{
    m_timingAsBar = !m_timingAsBar;
    if (PR_UserColorSettings* const settings = Project() ? Project()->GetTimelineSettings() : nullptr)
    {
        settings->m_showTimingAsBars = m_timingAsBar;
        settings->SetModified();
    }
    if (m_grid)
        m_grid->SetShowTimingAsBar(m_timingAsBar);
    InternalUpdate();
}

void DS_DopeSheetViewImpl::DopeSheetShowBmp(bool show)
{
    m_showThumbnails = show;
    if (m_grid)
    {
        m_grid->SetShowThumbnail(show);
        QSignalBlocker const blocker(m_grid);
        m_grid->AdjustAllRows();
    }
    SetEnableRefreshThumb(show);
    if (show)
        UpdateRefreshList(0, CM_ColorId_t());
}

// ---------------------------------------------------------------------------------------------------------
// Following the model.

void DS_DopeSheetViewImpl::OnUpdateDopeSheetObj(AS_DopeSheetUpdateData const& data)
{
    using Data = AS_DopeSheetUpdateData;
    if (data.m_kind == Data::eCurrentSceneAboutToChange || !m_grid)
        return;
    bool repaint = true;
    switch (data.m_category)
    {
    case Data::eScene:
        if (data.m_kind == Data::eCurrentSceneChanged)
            m_refresh.ClearAll();
        if (data.m_kind == Data::eSceneDeleted || data.m_kind == Data::eCurrentSceneChanged)
        {
            InternalUpdate();
            ReloadListBox();
            UpdateSelection(false);
        }
        else if (data.m_kind == Data::eSceneAboutToBeDeleted)
        {
            m_refresh.ClearAll();
            if (m_elementList)
                m_elementList->Clear();
        }
        m_grid->EnableMediaLink(!(Project() && Project()->IsCurrDSaTemplate()));
        break;
    case Data::eLevel:
        if (data.m_scene && data.m_scene != GetCurrentDopeSheet())
            return;
        switch (data.m_kind)
        {
        case Data::eLevelRemoved:
            ReloadListBox();
            InternalUpdate();
            UpdateSelection(false);
            break;
        case Data::eLevelName:
            UpdateOneElement(data.m_level);
            ReloadListBox();
            break;
        case Data::eElementNote:
        case Data::eSoundLevelChanged:
            UpdateOneElement(data.m_level);
            break;
        case Data::eLevelsAdded:
        case Data::eLevelsCreated:
            InternalUpdate();
            UpdateSelection(true);
            ReloadListBox();
            break;
        case Data::eLevelsRemoved:
        {
            QSignalBlocker const blocker(m_grid);
            m_grid->setNumLevels(std::max(0, m_grid->numLevels() - static_cast<int>(data.m_levelIds.size())));
            if (m_elementList)
                m_elementList->Clear();
            break;
        }
        default:
            break;
        }
        break;
    case Data::eDrawing:
        if (data.m_kind == Data::eDrawingCleared || data.m_kind == Data::eDrawingClearedDone ||
            data.m_kind == Data::eDrawingDuplicated || data.m_kind == Data::eDrawingRemoved)
            return;
        UpdateRefreshList(1, CM_ColorId_t());
        UpdateSelection(false);
        break;
    case Data::eTimingCategory:
        if (data.m_kind == Data::eTiming)
        {
            UpdateGrid();
            SetGridCurrent(data.m_cellIterator.GetCurrentFrame(),
                           data.m_cellIterator.GetCurrentLevelIdx(kGroup).m_index);
            UpdateAllElement(data.m_cellIterator);
            UpdateSelection(false);
            QSignalBlocker const blocker(m_grid);
            m_grid->AdjustAllCols();
            AS_CellIterator copy(AS_GlobalCellIteratorObservable);
            if (copy.GetDopeSheet() && copy.BeginVisibleFullIteration(true))
                UpdateAllElement(copy);
        }
        else if (data.m_kind == Data::eCellsRemoved)
        {
            UpdateAllElement(data.m_cellIterator);
            UpdateSelection(false);
        }
        else if (data.m_kind == Data::eCellNote)
            UpdateSelection(false);
        break;
    case Data::eCompositionOrderCategory:
        InternalUpdate();
        ReloadListBox();
        if (m_window)
            m_window->UpdateSelection_deferred(true);
        break;
    case Data::eAnimationSettings:
    case Data::ePreferences:
        InternalUpdate();
        break;
    default:
        break;
    }
    if (repaint)
        m_grid->updateContents();
}

void DS_DopeSheetViewImpl::OnUpdateCellIterator(AS_CellIteratorObserverData const& data)
{
    if (m_frameLabel)
        m_frameLabel->setText(QString::number(AS_GlobalCellIteratorObservable.GetCurrentFrame() + 1) +
                              QStringLiteral(" / ") +
                              QString::number(AS_GlobalCellIteratorObservable.GetMaxVisibleRange() + 1));
    if (!m_grid)
        return;
    switch (data.m_state)
    {
    case AS_CellIteratorObserverData::ePositionMoved:
        InternalUpdate();
        break;
    case AS_CellIteratorObserverData::ePlaybackJump:
        UpdateSelection(false);
        m_grid->updateContents();
        return;
    case AS_CellIteratorObserverData::ePlaybackStopped:
    {
        UpdateSelection(false);
        QSignalBlocker const blocker(m_grid);
        SetGridCurrent(AS_GlobalCellIteratorObservable.GetCurrentFrame(),
                       AS_GlobalCellIteratorObservable.GetCurrentLevelIdx(kGroup).m_index);
        m_grid->updateContents();
        break;
    }
    default:
        break;
    }
    if (data.m_state != AS_CellIteratorObserverData::ePositionMoved &&
        data.m_state != AS_CellIteratorObserverData::ePlaybackFrame && m_window)
        m_window->UpdateSelection_deferred(false);
    if (AS_GlobalCellIteratorObservable.GetCurrentFrame() >= m_grid->numFrames())
        AddMissingFrames();
    if (data.m_state != AS_CellIteratorObserverData::ePlaybackFrame)
        m_grid->updateContents();
}

// ---------------------------------------------------------------------------------------------------------
// Grid notifications.

void DS_DopeSheetViewImpl::OnUpdateVelmarGrid(DS_VelmarGridUpdateData const& data)
{
    using Data = DS_VelmarGridUpdateData;
    CDopeSheetObj* const scene = GetCurrentDopeSheet();
    switch (data.m_kind)
    {
    case Data::eRenameCell:
        RenameCell(data.m_text, data.m_thirdFlag);
        break;
    case Data::eListReOrder:
        DopeSheetListReorder(data.m_first, data.m_second);
        break;
    case Data::eUpdateDragExposure:
        DragExposureCallBack(data.m_thirdPos.m_index, data.m_thirdPosValue, data.m_target.m_index,
                             data.m_targetValue);
        break;
    case Data::eImportSound:
        ImportSound(data.m_text);
        break;
    case Data::eGridReOrder:
        DopeSheetGridReorder(Label("Reorder Element"), data.m_first, data.m_second);
        ReloadListBox();
        break;
    case Data::eSelectionChange:
        SelectionChange();
        break;
    case Data::eRefreshList:
        UpdateRefreshList(2, CM_ColorId_t());
        break;
    case Data::eLevelVisible:
    case Data::eLevelHide:
        if (scene)
        {
            AS_SPCompositionOrder const* const order = scene->GetSPCompositionOrder();
            if ((data.m_first >= 0 && data.m_first < order->GetSize()))
                HideShowColumn({order->GetLevelId(data.m_first)}, data.m_kind == Data::eLevelVisible,
                               Label(data.m_kind == Data::eLevelVisible ? "Show Element" : "Hide Element"));
        }
        break;
    case 7:
        if (m_grid)
            m_grid->setFocus(Qt::OtherFocusReason);
        break;
    case Data::eChangeColumnSize:
        ChangeColWidth(data.m_target.m_index, data.m_targetValue);
        break;
    case Data::eScrollToLevel:
        ScrollToLevel(data.m_first);
        break;
    case Data::eStartDrag:
        StartDrag();
        break;
    case Data::eDropDrag:
        DropDrag(data);
        break;
    default:
        // Renaming cells, reordering from the list, exposure drags and sound imports are the
        // window's operations, which come with the sheet's commands.
        break;
    }
}

void DS_DopeSheetViewImpl::DopeSheetGridReorder(UT_String const& label, int from, int to)
{
    CAnimationSetObj* const project = Project();
    CDopeSheetObj* const scene = GetCurrentDopeSheet();
    if (from == to || !project || !scene)
        return;
    AS_SPCompositionOrder const* const order = scene->GetSPCompositionOrder();
    if (!(from >= 0 && from < order->GetSize()))
        return;
    DC_SwitchLevelCommand command(project, true, AS_GlobalCellIteratorObservable, {order->GetLevelId(from)},
                                  from, to, this, scene->GetDopeSheetId());
    project->GetUndoRedoManager()->ExecuteCommand(&command, label);
}

void DS_DopeSheetViewImpl::ElementSendTo(UT_String const& label, int from, int to)
{
    DopeSheetGridReorder(label, from, to);
    InternalUpdate();
    ReloadListBox();
    UpdateSelection(false);
}

void DS_DopeSheetViewImpl::HideShowColumn(std::vector<DopeSheetLevelId> const& levelIds, bool show,
                                          UT_String const& label)
{
    CAnimationSetObj* const project = Project();
    CDopeSheetObj* const scene = GetCurrentDopeSheet();
    if (!project || !scene)
        return;
    DC_ShowLevelCommand command(project, true, levelIds, show, AS_GlobalCellIteratorObservable,
                                scene->GetDopeSheetId());
    project->GetUndoRedoManager()->ExecuteCommand(&command, label);
}

void DS_DopeSheetViewImpl::ScrollToLevel(int compositionIndex)
{
    CDopeSheetObj* const scene = GetCurrentDopeSheet();
    if (!scene || !m_grid)
        return;
    int const visible = scene->GetSPCompositionOrder()->GetVisIdxFromIdx(kGroup, compositionIndex);
    if (visible < 0)
        return;
    m_grid->clearSelection(true);
    int const frame = std::max(0, m_grid->currentFrame());
    m_grid->setCurrentCell(m_grid->RowOf(frame, visible), m_grid->ColumnOf(frame, visible));
    m_grid->ensureCellVisible(m_grid->RowOf(frame, visible), m_grid->ColumnOf(frame, visible));
}

// ---------------------------------------------------------------------------------------------------------
// Selection.

void DS_DopeSheetViewImpl::UpdateSelection(bool ensureVisible)
{
    if (!m_grid)
        return;
    AS_CellIterator copy(AS_GlobalCellIteratorObservable);
    QSignalBlocker const blocker(m_grid);
    if (copy.IsEmptySelection())
        m_grid->clearSelection(true);
    else
    {
        m_grid->clearSelection(false);
        if (!copy.IsByLevel())
        {
            int const top = copy.GetTopFrame();
            int const bottom = copy.GetBottomFrame();
            int const left = copy.GetLeftIdx().m_index;
            int const right = copy.GetRightIdx().m_index;
            m_grid->selectCells(m_grid->RowOf(top, left), m_grid->ColumnOf(top, left),
                                m_grid->RowOf(bottom, right), m_grid->ColumnOf(bottom, right));
        }
        else if (copy.TopLeft())
        {
            AS_SPCompositionOrder const* const order = copy.GetCompOrder();
            do
                if (AS_DopeSheetLevelObj* const level = copy.GetCurrentLevelPtr())
                    m_grid->selectLevel(order->GetVisIdxFromLevelId(kGroup, level->GetLevelId()).m_index);
            while (copy.NextLevel());
        }
    }
    int const level = AS_GlobalCellIteratorObservable.GetCurrentLevelIdx(kGroup).m_index;
    int const frame = AS_GlobalCellIteratorObservable.GetCurrentFrame();
    if (level == -1)
    {
        int const x = m_grid->contentsX();
        int const y = m_grid->contentsY();
        m_grid->setCurrentCell(-1, -1);
        m_grid->setContentsPos(x, y);
    }
    else
    {
        m_grid->setCurrentCell(m_grid->RowOf(frame, level), m_grid->ColumnOf(frame, level));
        if (ensureVisible)
            m_grid->ensureCellVisible(m_grid->RowOf(frame, level), m_grid->ColumnOf(frame, level));
    }
    m_grid->updateContents();
}

void DS_DopeSheetViewImpl::SelectionChange()
{
    if (!m_grid || !AS_GlobalCellIteratorObservable.GetDopeSheet())
        return;
    int firstFrame = 0, firstLevel = 0, lastFrame = 0, lastLevel = 0;
    m_grid->GetCellRange(firstFrame, firstLevel, lastFrame, lastLevel);
    int const levelAsRead = firstLevel;
    int currentFrame = m_grid->currentFrame();
    int currentLevel = m_grid->currentLevel();
    int const last = GetVisibleNumber() - 1;
    auto clampFrame = [](int frame) { return std::max(frame, 0); };
    auto clampLevel = [last](int level) { return std::min(level <= -1 ? 0 : level, std::max(last, 0)); };
    firstFrame = clampFrame(firstFrame);
    lastFrame = clampFrame(lastFrame);
    currentFrame = clampFrame(currentFrame);
    firstLevel = clampLevel(firstLevel);
    lastLevel = clampLevel(lastLevel);
    currentLevel = clampLevel(currentLevel);
    AS_GlobalCellIteratorObservable.SetSelection(firstFrame, AS_COVisIdx(kGroup, firstLevel), lastFrame,
                                                 AS_COVisIdx(kGroup, lastLevel));
    // The whole-level flag follows the grid: a selected column is a selection of levels.
    if (m_grid->isLevelSelected(levelAsRead, true))
    {
        AS_COVisIdxCol columns;
        for (int level = firstLevel; level <= lastLevel; ++level)
            columns.push_back(AS_COVisIdx(kGroup, level));
        AS_GlobalCellIteratorObservable.SetSelection(columns);
    }
    AS_GlobalCellIteratorObservable.SetCurrentPos(currentFrame, AS_COVisIdx(kGroup, currentLevel));
    AS_CellIteratorObserverData const notice(AS_CellIteratorObserverData::eSelectionChanged);
    AS_GlobalCellIteratorObservable.UpdateAllObserver(this, notice);
}

AS_DopeSheetLevelObj* DS_DopeSheetViewImpl::CurrentLevel() const
{
    return AS_GlobalCellIteratorObservable.GetDopeSheet()
               ? AS_GlobalCellIteratorObservable.GetCurrentLevelPtr()
               : nullptr;
}

bool DS_DopeSheetViewImpl::OnlyOneCellSelected() const
{
    return AS_GlobalCellIteratorObservable.IsOneCellSelection();
}

bool DS_DopeSheetViewImpl::SelectionWithCells() const
{
    // Cells exposed under the selection, not merely a selection over levels that could hold some.
    if (!AS_GlobalCellIteratorObservable.GetDopeSheet())
        return false;
    AS_DopeSheetCellIterator const copy(AS_GlobalCellIteratorObservable);
    return !copy.IsEmptySelection() && copy.SelectionWithCells();
}

bool DS_DopeSheetViewImpl::HasDrawing() const
{
    return AS_GlobalCellIteratorObservable.GetDopeSheet() && AS_GlobalCellIteratorObservable.GetDrawing();
}

bool DS_DopeSheetViewImpl::HasCurrentPageElement() const
{
    return AS_GlobalCellIteratorObservable.GetDopeSheet() &&
           AS_GlobalCellIteratorObservable.GetCurrentPageElement();
}

bool DS_DopeSheetViewImpl::IsEditable() const
{
    AS_CellIterator walk(AS_GlobalCellIteratorObservable);
    if (!walk.GetDopeSheet() || walk.IsEmptySelection())
        return true;
    int const top = walk.GetTopFrame();
    int const bottom = walk.GetBottomFrame();
    if (walk.TopLeft())
        do
            if (AS_DopeSheetLevelObj* const level = walk.GetCurrentLevelPtr())
                if (!level->IsEditable(top, bottom))
                    return false;
        while (walk.NextLevel());
    return true;
}

bool DS_DopeSheetViewImpl::IsEmpty() const
{
    AS_CellIterator walk(AS_GlobalCellIteratorObservable);
    if (!walk.GetDopeSheet() || walk.IsEmptySelection())
        return true;
    int const top = walk.GetTopFrame();
    int const bottom = walk.GetBottomFrame();
    if (walk.TopLeft())
        do
            if (AS_DopeSheetLevelObj* const level = walk.GetCurrentLevelPtr())
                if (!level->IsEmpty(top, bottom))
                    return false;
        while (walk.NextLevel());
    return true;
}

namespace
{
bool LevelTypeIs(AS_DopeSheetLevelObj const* level, std::initializer_list<int> types)
{
    if (!level)
        return false;
    int const type = level->GetLevelType().GetType();
    return std::find(types.begin(), types.end(), type) != types.end();
}
} // namespace

bool DS_DopeSheetViewImpl::IsVectorColumn() const
{
    return LevelTypeIs(CurrentLevel(), {AS_DopeSheetLevelType::eVectorDrawing});
}

bool DS_DopeSheetViewImpl::IsBitmapColumn() const
{
    return LevelTypeIs(CurrentLevel(), {AS_DopeSheetLevelType::eBitmapDrawing});
}

bool DS_DopeSheetViewImpl::IsCellLevelColumn() const
{
    return LevelTypeIs(CurrentLevel(),
                       {AS_DopeSheetLevelType::eVectorDrawing, AS_DopeSheetLevelType::eBitmapDrawing,
                        AS_DopeSheetLevelType::eMedia, AS_DopeSheetLevelType::ePage});
}

bool DS_DopeSheetViewImpl::IsSoundColumn() const
{
    return dynamic_cast<AS_SoundLevel*>(CurrentLevel()) != nullptr;
}

bool DS_DopeSheetViewImpl::IsMediaColumn() const
{
    return dynamic_cast<AS_MediaLinkLevelObj*>(CurrentLevel()) != nullptr;
}

bool DS_DopeSheetViewImpl::IsFrameDeepCopyEnabled() const
{
    return DS_Config::Gui(DS_Config::kFrameDeepCopy);
}

UT_String DS_DopeSheetViewImpl::GetLevelAnnotation() const
{
    AS_DopeSheetLevelObj* const level = CurrentLevel();
    return level ? level->GetAnnotation() : UT_String();
}

UT_String DS_DopeSheetViewImpl::GetCellAnnotation(int visibleIndex, int frame) const
{
    CDopeSheetObj* const scene = GetCurrentDopeSheet();
    AS_DopeSheetLevelObj* const level =
        scene ? scene->GetSPCompositionOrder()->GetLevelVisiblePtr(kGroup, visibleIndex) : nullptr;
    if (auto* const drawing = dynamic_cast<AS_DrawingLevelObj*>(level))
        return drawing->GetCellAnnotation(frame);
    if (auto* const media = dynamic_cast<AS_MediaLinkLevelObj*>(level))
        return media->GetMediaAnnotation(frame);
    return UT_String();
}

void DS_DopeSheetViewImpl::BuildNextLevelName(UT_String& name) const
{
    if (CDopeSheetObj* const scene = GetCurrentDopeSheet())
        name = scene->UniqLevelName(Project()->Get_AnimationSet_Name());
}

void DS_DopeSheetViewImpl::Copy()
{
    CAnimationSetObj* const project = Project();
    CDopeSheetObj* const scene = GetCurrentDopeSheet();
    if (!project || !scene)
        return;
    DC_CopyCommand command(project, true, AS_GlobalCellIteratorObservable, DD_DropMode::GetClipBoardDefault(),
                           scene->GetDopeSheetId());
    delete command.Execute();
}

// ---------------------------------------------------------------------------------------------------------
// Thumbnails.

void DS_DopeSheetViewImpl::UpdateRefreshList(int refreshType, CM_ColorId_t const& colour)
{
    CDopeSheetObj* const scene = GetCurrentDopeSheet();
    if (!m_showThumbnails || !m_grid || !scene || scene->GetDopeSheetId().GetId() != m_lastShownScene ||
        !AS_GlobalCellIteratorObservable.GetDopeSheet())
        return;
    m_refresh.ResetCurrent();
    AS_CellIterator copy(AS_GlobalCellIteratorObservable);
    int const currentFrame = copy.GetCurrentFrame();
    int const currentLevel = copy.GetCurrentLevelIdx(kGroup).m_index;
    int f0 = 0, l0 = 0, f1 = 0, l1 = 0;
    m_grid->GetVisibleFrameCellRange(f0, l0, f1, l1);
    if (!copy.IsEmptySelection())
    {
        f0 = std::max(f0, copy.GetTopFrame());
        l0 = std::max(l0, copy.GetLeftIdx().m_index);
        f1 = std::min(f1, copy.GetBottomFrame());
        l1 = std::min(l1, copy.GetRightIdx().m_index);
    }
    if (f1 < f0 || l1 < l0 || l0 < 0 || f0 < 0)
        return;
    bool const inside = currentLevel >= l0 && currentLevel <= l1 && currentFrame >= f0 && currentFrame <= f1;
    int const centreFrame = inside ? currentFrame : f0;
    int const centreLevel = inside ? currentLevel : l0;
    int const reach = std::max(f1 - centreFrame, centreFrame - f0) + 1;
    AS_CellIterator cells(copy);
    AddToRefreshListTail(AS_COVisIdx(kGroup, centreLevel), centreFrame, cells, refreshType, colour);
    // Levels outward from the centre, two at a time on alternate sides: 0, -1, +1, +2, -2, -3, +3, +4, ...
    int const width = l1 - l0 + 1;
    std::vector<int> offsets{0, -1};
    for (int n = 1; static_cast<int>(offsets.size()) < 2 * width + 2; n += 2)
    {
        int const side = (n / 2) % 2 == 0 ? 1 : -1;
        offsets.push_back(side * n);
        offsets.push_back(side * (n + 1));
    }
    for (int offset : offsets)
    {
        int const level = centreLevel + offset;
        if (level < l0 || level > l1)
            continue;
        for (int step = 0; step < reach; ++step)
        {
            int const frames[] = {centreFrame - step, centreFrame + step};
            for (int frame : frames)
            {
                if (frame >= f0 && frame <= f1 && !(frame == centreFrame && level == centreLevel))
                    AddToRefreshListTail(AS_COVisIdx(kGroup, level), frame, cells, refreshType, colour);
                if (step == 0)
                    break;
            }
        }
    }
    if (refreshType == 4)
    {
        AS_SPCompositionOrder const* const order = scene->GetSPCompositionOrder();
        for (int level = 0; level < m_grid->numLevels(); ++level)
        {
            auto* const drawingLevel =
                dynamic_cast<AS_DrawingLevelObj*>(order->GetLevelVisiblePtr(kGroup, level));
            if (!drawingLevel)
                continue;
            for (int frame = 0; frame < std::min(m_grid->numFrames(), drawingLevel->GetCellCount()); ++frame)
            {
                if (level >= l0 && level <= l1 && frame >= f0 && frame <= f1)
                    continue;
                AS_DopeSheetDrawingObj* const drawing = drawingLevel->GetDrawing(frame);
                auto* const vector =
                    drawing ? dynamic_cast<GR_VectorDrawingObj*>(drawing->GetDrawingObj()) : nullptr;
                if (vector && vector->IsColorUsed(colour))
                    m_refresh.UpdateGlobal(drawingLevel->GetLevelId(), frame, false);
            }
        }
    }
}

void DS_DopeSheetViewImpl::AddToRefreshListTail(AS_COVisIdx const& position, int frame,
                                                AS_CellIterator& iterator, int refreshType,
                                                CM_ColorId_t const& colour)
{
    iterator.SetSelection(frame, position, frame, position);
    iterator.SetCurrentPos(frame, position);
    AS_DopeSheetDrawingObj* const drawing = iterator.GetDrawing();
    auto* const vector = drawing ? dynamic_cast<GR_VectorDrawingObj*>(drawing->GetDrawingObj()) : nullptr;
    AS_DopeSheetLevelObj* const level = iterator.GetCurrentLevelPtr();
    if (!vector || !level)
        return;
    bool const skip = !(refreshType == 4 && vector->IsColorUsed(colour));
    m_refresh.UpdateCurrent(level->GetLevelId(), frame, skip, false);
}

void DS_DopeSheetViewImpl::ThumbnailStep(int visibleIndex, int compositionIndex, int frame, bool force)
{
    CDopeSheetObj* const scene = GetCurrentDopeSheet();
    if (!scene || visibleIndex < 0 || compositionIndex < 0)
        return;
    AS_SPCompositionOrder* const order = scene->GetSPCompositionOrder();
    AS_DopeSheetLevelObj* const level = (compositionIndex >= 0 && compositionIndex < order->GetSize())
                                            ? order->GetLevelPtr(static_cast<unsigned>(compositionIndex))
                                            : nullptr;
    auto* const drawingLevel = dynamic_cast<AS_DrawingLevelObj*>(level);
    if (!drawingLevel)
        return;
    AS_DopeSheetDrawingObj* const drawing = frame >= 0 ? drawingLevel->GetDrawing(frame) : nullptr;
    AS_DopeSheetId const sceneId = scene->GetDopeSheetId();
    DopeSheetLevelId const common = drawingLevel->GetCommonLevelId();
    if (force && drawing)
        m_thumbnails->UnSynchronizeThumbnail(sceneId, common, drawing);
    if (m_thumbnails->IsSynchronizedThumbnail(sceneId, common, drawing))
        return;
    if (m_showThumbnails && drawing)
        m_thumbnails->UpdateThumbnail(sceneId, common, drawing, Project()->GetCurrentPaletteList());
    DopeSheetLevelId const id = drawingLevel->GetLevelId();
    m_refresh.RemoveCurrent(id, frame);
    if (m_grid)
        m_grid->repaintCell(m_grid->RowOf(frame, visibleIndex), m_grid->ColumnOf(frame, visibleIndex));
    // The same drawing is usually held on the frames around: one picture serves the whole run.
    auto sameDrawing = [&](int other)
    { return other >= 0 && drawing && drawingLevel->GetDrawing(other) == drawing; };
    for (int other = frame - 1; sameDrawing(other); --other)
    {
        m_refresh.RemoveCurrent(id, other);
        if (m_grid)
            m_grid->repaintCell(m_grid->RowOf(other, visibleIndex), m_grid->ColumnOf(other, visibleIndex));
    }
    int const lastFrame = m_grid ? m_grid->numFrames() - 1 : frame;
    for (int other = frame + 1; other <= lastFrame && sameDrawing(other); ++other)
    {
        m_refresh.RemoveCurrent(id, other);
        if (m_grid)
            m_grid->repaintCell(m_grid->RowOf(other, visibleIndex), m_grid->ColumnOf(other, visibleIndex));
    }
}

void DS_DopeSheetViewImpl::UpdateCurrentThumbnail(int levelIndex, int frame, bool force)
{
    // The index is a visible one; the level is found through the composition order, never by the same number.
    CDopeSheetObj* const scene = GetCurrentDopeSheet();
    if (!scene || levelIndex < 0)
        return;
    int const composition = scene->GetSPCompositionOrder()->GetIdxFromVisIdx(AS_COVisIdx(kGroup, levelIndex));
    ThumbnailStep(levelIndex, composition, frame, force);
}

void DS_DopeSheetViewImpl::UpdateRandomThumbnail()
{
    CDopeSheetObj* const scene = GetCurrentDopeSheet();
    if (!scene || !AS_GlobalCellIteratorObservable.GetDopeSheet())
        return;
    UpdateCurrentThumbnail(AS_GlobalCellIteratorObservable.GetCurrentLevelIdx(kGroup).m_index,
                           AS_GlobalCellIteratorObservable.GetCurrentFrame(), false);
    AS_SPCompositionOrder const* const order = scene->GetSPCompositionOrder();
    ColRow cell;
    while (m_refresh.GetCurrent(&cell))
    {
        int const composition = DS_RefreshThumbSys::GetIdxFromRow(cell, *order);
        int const visible = composition < 0 ? -1 : order->GetVisIdxFromIdx(kGroup, composition);
        if (visible < 0)
        {
            m_refresh.SkipCurrent(cell);
            continue;
        }
        if (visible >= GetVisibleNumber())
        {
            m_refresh.SkipCurrent(cell);
            return;
        }
        ThumbnailStep(visible, composition, cell.m_frame, true);
        // A cell that needed no drawing leaves the queue as well.
        m_refresh.RemoveCurrent(cell.m_levelId, cell.m_frame);
        return;
    }
}

void DS_DopeSheetViewImpl::UpdateAllunSynchronizedThumbnails()
{
    CDopeSheetObj* const scene = GetCurrentDopeSheet();
    if (!scene)
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_thumbnailTimer->stop();
    m_refresh.MakeAllunSynchCurrent();
    AS_SPCompositionOrder const* const order = scene->GetSPCompositionOrder();
    ColRow cell;
    while (m_refresh.GetCurrent(&cell))
    {
        int const composition = DS_RefreshThumbSys::GetIdxFromRow(cell, *order);
        int const visible = composition < 0 ? -1 : order->GetVisIdxFromIdx(kGroup, composition);
        if (composition >= 0 && visible >= 0)
            ThumbnailStep(visible, composition, cell.m_frame, true);
        m_refresh.SkipCurrent(cell);
    }
    m_refresh.ClearAll();
    SetEnableRefreshThumb(true);
    QApplication::restoreOverrideCursor();
}

void DS_DopeSheetViewImpl::ResetThumbnails(int compositionIndex)
{
    CDopeSheetObj* const scene = GetCurrentDopeSheet();
    AS_SPCompositionOrder* const order = scene ? scene->GetSPCompositionOrder() : nullptr;
    if (!order || !(compositionIndex >= 0 && compositionIndex < order->GetSize()))
        return;
    auto* const level =
        dynamic_cast<AS_DrawingLevelObj*>(order->GetLevelPtr(static_cast<unsigned>(compositionIndex)));
    if (!level)
        return;
    m_thumbnails->DestroyThumbnailsForLevel(scene->GetDopeSheetId(), level->GetCommonLevelId());
    if (!m_showThumbnails)
        return;
    for (int frame = 0; frame < level->GetCellCount(); ++frame)
        if (AS_DopeSheetDrawingObj* const drawing = level->GetDrawing(frame))
            m_thumbnails->UpdateThumbnail(scene->GetDopeSheetId(), level->GetCommonLevelId(), drawing,
                                          Project()->GetCurrentPaletteList());
}

void DS_DopeSheetViewImpl::SetEnableRefreshThumb(bool enable)
{
    if (enable && m_showThumbnails)
        m_thumbnailTimer->start(1000);
    else
        m_thumbnailTimer->stop();
}

// ---------------------------------------------------------------------------------------------------------
// Column colours.

void DS_DopeSheetViewImpl::ChangeColorUI()
{
    AS_DopeSheetLevelObj* const level = CurrentLevel();
    PR_UserColorSettings* const settings = Project() ? Project()->GetTimelineSettings() : nullptr;
    if (!level || !settings)
        return;
    PR_UserColorSettings::ColumnSettings const column = settings->GetSettingForLevelObj(ColumnOf(level));
    CM_SingleVersionColor colour(UT_String(), static_cast<CM_Color::enColorType>(0), -1, false);
    colour.GetColor().AddColorMarker(
        colour.GetStyle(), CM_GradientData(0.0, CM_Rgba(column.red, column.green, column.blue, 255)));
    CUI_ColorPickerCtrl::GetInstance()->SetListener(this, colour, false);
    CUI_ColorPickerCtrl::GetInstance()->Show();
}

void DS_DopeSheetViewImpl::OnColorPickerChange(CM_SingleVersionColor const& colour)
{
    AS_DopeSheetLevelObj* const level = CurrentLevel();
    PR_UserColorSettings* const settings = Project() ? Project()->GetTimelineSettings() : nullptr;
    if (!level || !settings)
        return;
    PR_UserColorSettings::ColumnSettings column = settings->GetSettingForLevelObj(ColumnOf(level));
    CM_Rgba const picked = colour.GetRgba();
    column.red = picked.r;
    column.green = picked.g;
    column.blue = picked.b;
    settings->SetSettingForLevelObj(ColumnOf(level), column);
    Project()->GetDopeSheetNotifProxy()->NotifyPreferences(this);
    if (m_grid)
        m_grid->updateContents();
}

void DS_DopeSheetViewImpl::OnAdvancedColorPickerClosed(CM_SingleVersionColor const&) {}

void DS_DopeSheetViewImpl::OnColorTypeChange(bool) {}

void DS_DopeSheetViewImpl::DefaultElementColor()
{
    AS_DopeSheetLevelObj* const level = CurrentLevel();
    PR_UserColorSettings* const settings = Project() ? Project()->GetTimelineSettings() : nullptr;
    if (!level || !settings)
        return;
    unsigned long const colour = PR_Preferences::GetInstance()->GetLevelTypeColor(level->GetLevelType());
    PR_UserColorSettings::ColumnSettings column;
    column.width = 100;
    column.red = static_cast<unsigned char>(colour & 0xFF);
    column.green = static_cast<unsigned char>((colour >> 8) & 0xFF);
    column.blue = static_cast<unsigned char>((colour >> 16) & 0xFF);
    settings->SetSettingForLevelObj(ColumnOf(level), column);
    UpdateOneElement(level);
    Project()->GetDopeSheetNotifProxy()->NotifyPreferences(this);
}

void DS_DopeSheetViewImpl::OnUpdateColorEditor(CM_ColorUpdateData const& data)
{
    if (!m_showThumbnails)
        return;
    if (AS_GlobalCellIteratorObservable.GetDopeSheet())
        if (AS_DopeSheetDrawingObj* const drawing = AS_GlobalCellIteratorObservable.GetDrawing())
        {
            auto* const vector = dynamic_cast<GR_VectorDrawingObj*>(drawing->GetDrawingObj());
            AS_DopeSheetLevelObj* const level = CurrentLevel();
            if (vector && level && vector->IsColorUsed(data.m_colorId))
                m_thumbnails->UnSynchronizeThumbnail(GetCurrentDopeSheet()->GetDopeSheetId(),
                                                     level->GetCommonLevelId(), drawing);
        }
    UpdateRefreshList(4, data.m_colorId);
}

// ---------------------------------------------------------------------------------------------------------
// Sound.

void DS_DopeSheetViewImpl::OnPlaySound(bool)
{
    auto* const sound = dynamic_cast<AS_SoundLevel*>(CurrentLevel());
    SE_SoundPlayerManagerAbstract* const players = SE_SoundPlayerManagerAbstract::m_impl;
    if (!sound || !players)
        return;
    int const top = AS_GlobalCellIteratorObservable.GetTopFrame();
    int const bottom = AS_GlobalCellIteratorObservable.GetBottomFrame();
    AS_DopeSheetSoundCell* const cell = sound->GetSoundCellAt(top);
    if (!cell || !cell->GetSoundBuffer())
        return;
    int const start = static_cast<int>(cell->GetStartFrame());
    int const rate = AS_SoundLevel::GetFrameRate();
    // One frame plays to the sound's end; a range stops at its bottom frame.
    int const end = top == bottom ? -1 : bottom - start;
    players->PlayerStart(cell->GetSoundBuffer(), end, rate, float(double(top - start) / double(rate)));
}

void DS_DopeSheetViewImpl::StopSound(bool all)
{
    SE_SoundPlayerManagerAbstract* const players = SE_SoundPlayerManagerAbstract::m_impl;
    if (!players)
        return;
    if (all)
    {
        players->PlayerStopAll();
        return;
    }
    auto* const sound = dynamic_cast<AS_SoundLevel*>(CurrentLevel());
    if (!sound)
        return;
    for (AS_DopeSheetSoundCell const& cell : sound->GetSoundCells())
        if (cell.GetSoundBuffer())
            players->PlayerStop(cell.GetSoundBuffer());
}

bool DS_DopeSheetViewImpl::IsSoundPlaying() const
{
    SE_SoundPlayerManagerAbstract* const players = SE_SoundPlayerManagerAbstract::m_impl;
    AS_CellIterator walk(AS_GlobalCellIteratorObservable);
    if (!players || !walk.GetDopeSheet() || walk.IsEmptySelection())
        return false;
    int const top = walk.GetTopFrame();
    int const bottom = walk.GetBottomFrame();
    if (walk.TopLeft())
        do
            if (auto* const sound = dynamic_cast<AS_SoundLevel*>(walk.GetCurrentLevelPtr()))
                for (int frame = top; frame <= bottom; ++frame)
                    if (SE_SoundBufferIntrf* const buffer = sound->GetBufferAt(frame))
                        if (players->PlayerIsPlaying(buffer))
                            return true;
        while (walk.NextLevel());
    return false;
}
