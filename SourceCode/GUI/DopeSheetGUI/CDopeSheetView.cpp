#include "CDopeSheetView.h"

#include "AS_CellIteratorObservable.h"
#include "CAnimationSetObj.h"
#include "CDopeSheetObj.h"
#include "CZVTListBox.h"
#include "DC_ClipBoardInfo.h"
#include "DS_DopeSheetConfig.h"
#include "DS_DopeSheetGrid.h"
#include "DS_ImageImportOperations.h"
#include "DS_SLTListBox.h"
#include "GUT_ActionTarget.h"
#include "GUT_CmdUI.h"
#include "PR_Preferences.h"
#include "UT_ConfigStrings.h"

#include <QApplication>
#include <QCoreApplication>
#include <QCursor>
#include <QMenu>
#include <QTimer>

namespace
{

// Top-level keys of the preferences, with no section.
UT_String const kShowElementList("ShowElementList");
UT_String const kShowLightTable("ShowSLT");

UT_String Translated(char const* text)
{
    return UT_String(QCoreApplication::translate("CDopeSheetView", text));
}

UT_String ConfigText(UT_ConfigStrings::StringConfig_t id)
{
    return UT_String(QCoreApplication::translate("CDopeSheetView",
                                                 UT_Config<UT_ConfigStrings>::GetConfig(id).utf8().c_str()));
}

} // namespace

CDopeSheetView::CDopeSheetView(QWidget* parent)
    : CDopeSheetView(parent, std::make_unique<DS_DopeSheetViewImpl>())
{
}

CDopeSheetView::CDopeSheetView(QWidget* parent, std::unique_ptr<DS_DopeSheetViewImpl> controller)
    : QMainWindow(parent), m_controller(std::move(controller))
{
    setObjectName(QStringLiteral("DopeSheetView"));
    setFocusPolicy(Qt::StrongFocus);
    m_controller->SetWindow(this);
    GUT_ActionTargetList::RegisterTarget(this);
    GUT_PasteRedirector::GetInstance()->RegisterPaster(this);
    connect(m_controller->GetThumbnailTimer(), &QTimer::timeout, this, &CDopeSheetView::OnTimer);
    m_controller->m_showElementList = PR_Preferences::LoadUserPref(kShowElementList, UT_String(), 0) != 0;
    m_controller->m_showLightTable = PR_Preferences::LoadUserPref(kShowLightTable, UT_String(), 0) != 0;
    m_controller->CreateDopeSheetView();
}

CDopeSheetView::~CDopeSheetView()
{
    GUT_PasteRedirector::GetInstance()->UnregisterPaster(this);
    m_controller.reset();
}

bool CDopeSheetView::IsDoDrag() const
{
    return m_controller && m_controller->IsDoDrag();
}

void CDopeSheetView::SetLightTableCtrl(DS_StaticLightTableControl* control)
{
    if (m_controller)
        m_controller->SetLightTableCtrl(control);
}

void CDopeSheetView::Add2Slt(AS_DrawingKey const& key)
{
    if (DS_SLTListBox* const strip = m_controller ? m_controller->GetLightTable() : nullptr)
        strip->AddDrawing(key);
}

void CDopeSheetView::UpdateSelection_deferred(bool force)
{
    m_selectionUpdateForced = m_selectionUpdateForced || force;
    if (m_selectionUpdatePending)
        return;
    m_selectionUpdatePending = true;
    QTimer::singleShot(1, this, &CDopeSheetView::DoUpdateSelection_deferred);
}

void CDopeSheetView::DoUpdateSelection_deferred()
{
    m_selectionUpdatePending = false;
    if (m_controller)
        m_controller->UpdateSelection(m_selectionUpdateForced);
    m_selectionUpdateForced = false;
}

void CDopeSheetView::OnTimer()
{
    if (m_controller)
        m_controller->UpdateRandomThumbnail();
}

QString CDopeSheetView::GetSceneName(int index) const
{
    CAnimationSetObj* const project = CAnimationSetObj::s_pAS;
    if (!project || index < 0 || index >= GetNumberOfScenes())
        return QString();
    return project->GetDopeSheetOrder()[static_cast<std::size_t>(index)]->GetName().ToQString();
}

int CDopeSheetView::GetCurrentScene() const
{
    CAnimationSetObj* const project = CAnimationSetObj::s_pAS;
    if (!project)
        return 0;
    auto const& scenes = project->GetDopeSheetOrder();
    auto const found = std::find(scenes.begin(), scenes.end(), project->GetCurrentDopeSheet());
    return static_cast<int>(found - scenes.begin());
}

int CDopeSheetView::GetNumberOfScenes() const
{
    CAnimationSetObj* const project = CAnimationSetObj::s_pAS;
    return project ? static_cast<int>(project->GetDopeSheetOrder().size()) : 0;
}

void CDopeSheetView::SetCurrentScene(int index)
{
    CAnimationSetObj* const project = CAnimationSetObj::s_pAS;
    if (!project || index < 0 || index >= GetNumberOfScenes() || index == GetCurrentScene())
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    CDopeSheetObj* const scene = project->GetDopeSheetOrder()[static_cast<std::size_t>(index)];
    project->SetCurrentDopeSheet(scene, CAnimationSetObj::eScene);
    project->GetDopeSheetNotifProxy()->NotifyDopeSheet(nullptr, AS_DopeSheetUpdateData::eCurrentSceneChanged,
                                                       *scene);
    QApplication::restoreOverrideCursor();
}

void CDopeSheetView::OnShowSceneList()
{
    QMenu menu(this);
    int const current = GetCurrentScene();
    for (int index = 0; index < GetNumberOfScenes(); ++index)
    {
        QAction* const item = menu.addAction(GetSceneName(index));
        item->setData(index);
        item->setCheckable(true);
        item->setChecked(index == current);
    }
    if (QAction* const chosen = menu.exec(QCursor::pos()))
        SetCurrentScene(chosen->data().toInt());
}

void CDopeSheetView::OnShowContextMenu()
{
    DS_DopeSheetGrid* const grid = m_controller ? m_controller->GetGrid() : nullptr;
    if (QMenu* const menu = grid ? grid->GetElementMenu() : nullptr)
        menu->exec(QCursor::pos());
}

void CDopeSheetView::StepLevel(bool next)
{
    if (!AS_GlobalCellIteratorObservable.GetDopeSheet())
        return;
    AS_CellIterator copy(AS_GlobalCellIteratorObservable);
    if (!(next ? copy.NextLevelUnbounded() : copy.PreviousLevelUnbounded()))
        return;
    copy.SetSelection(AS_COVisIdxCol{copy.GetCurrentLevelIdx(AS_COVisIdx::eExposureGroup)});
    AS_GlobalCellIteratorObservable.CopySelection(copy);
    AS_GlobalCellIteratorObservable.SetCurrentPos(copy.GetCurrentFrame(),
                                                  copy.GetCurrentLevelIdx(AS_COVisIdx::eExposureGroup));
    AS_GlobalCellIteratorObservable.UpdateAllObserver(
        nullptr, AS_CellIteratorObserverData(AS_CellIteratorObserverData::eSelectionChanged));
}

bool CDopeSheetView::CanStepLevel(bool next) const
{
    if (!AS_GlobalCellIteratorObservable.GetDopeSheet())
        return false;
    AS_CellIterator copy(AS_GlobalCellIteratorObservable);
    return next ? copy.NextLevelUnbounded() : copy.PreviousLevelUnbounded();
}

void CDopeSheetView::NextLevel()
{
    StepLevel(true);
}

void CDopeSheetView::PreviousLevel()
{
    StepLevel(false);
}

void CDopeSheetView::copy()
{
    if (m_controller && m_controller->IsSelection())
        m_controller->Copy();
}

void CDopeSheetView::cut()
{
    if (m_controller && m_controller->IsSelection())
        m_controller->Cut();
}

void CDopeSheetView::paste()
{
    GUT_PasteRedirector::GetInstance()->paste();
}

void CDopeSheetView::updatePaste(GUT_CmdUI* ui)
{
    GUT_PasteRedirector::GetInstance()->updatePaste(ui);
}

bool CDopeSheetView::updatePasteStrategy(GUT_CmdUI* ui)
{
    bool const cells =
        m_controller && m_controller->IsEditable() && DC_ClipBoardInfo::IsClipboardDataAvailable();
    if (ui)
    {
        ui->SetEnabled(cells);
        if (!cells)
            ui->SetText(Translated("&Paste"));
        else if (DS_Config::Core(DS_Config::kCellCommandTexts))
            ui->SetText(ConfigText(UT_ConfigStrings::PasteCell));
    }
    return cells;
}

void CDopeSheetView::pasteStrategy()
{
    if (m_controller)
        m_controller->Paste(!DS_Config::Core(DS_Config::kPasteReplaces));
}

void CDopeSheetView::updateCopy(GUT_CmdUI* ui)
{
    if (!ui)
        return;
    bool const enabled = m_controller && m_controller->IsEditable() && !m_controller->IsEmpty();
    ui->SetEnabled(enabled);
    if (enabled && DS_Config::Core(DS_Config::kCellCommandTexts))
        ui->SetText(ConfigText(UT_ConfigStrings::CopyCell));
    else if (!enabled)
        ui->SetText(Translated("&Copy"));
}

void CDopeSheetView::updateCut(GUT_CmdUI* ui)
{
    if (!ui)
        return;
    bool const enabled = m_controller && m_controller->IsEditable() && !m_controller->IsEmpty();
    ui->SetEnabled(enabled);
    if (enabled && DS_Config::Core(DS_Config::kCellCommandTexts))
        ui->SetText(ConfigText(UT_ConfigStrings::CutCell));
    else if (!enabled)
        ui->SetText(Translated("Cu&t"));
}

void CDopeSheetView::OnHideZVTListBox()
{
    if (!m_controller)
        return;
    m_controller->m_showElementList = !m_controller->m_showElementList;
    if (CZVTListBox* const list = m_controller->GetElementList())
        list->setVisible(m_controller->m_showElementList);
    PR_Preferences::StoreUserPref(kShowElementList, UT_String(), m_controller->m_showElementList ? 1 : 0);
    m_controller->UpdateRefreshList(1, CM_ColorId_t());
}

void CDopeSheetView::OnUpdateHideZVTListBox(GUT_CmdUI* ui)
{
    if (ui && m_controller)
        ui->SetCheck(m_controller->m_showElementList, true);
}

void CDopeSheetView::OnHideStaticLigthTable()
{
    if (!m_controller)
        return;
    m_controller->m_showLightTable = !m_controller->m_showLightTable;
    if (DS_SLTListBox* const strip = m_controller->GetLightTable())
        strip->setVisible(m_controller->m_showLightTable);
    PR_Preferences::StoreUserPref(kShowLightTable, UT_String(), m_controller->m_showLightTable ? 1 : 0);
    m_controller->UpdateRefreshList(1, CM_ColorId_t());
}

void CDopeSheetView::OnUpdateHideStaticLigthTable(GUT_CmdUI* ui)
{
    if (ui && m_controller)
        ui->SetCheck(m_controller->m_showLightTable, true);
}

void CDopeSheetView::focusInEvent(QFocusEvent* event)
{
    QMainWindow::focusInEvent(event);
    if (m_controller && m_controller->GetGrid())
        m_controller->GetGrid()->setFocus(Qt::OtherFocusReason);
}

void CDopeSheetView::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    if (m_controller)
        m_controller->UpdateRefreshList(1, CM_ColorId_t());
}
