#include "TB_ArtLibrary.h"

#include "CDatabaseManager.h"
#include "DB_ErrorLog.h"
#include "DB_SaveLog.h"
#include "GUT_ActionTarget.h"
#include "GUT_CmdUI.h"
#include "SmPtr.h"
#include "TB_CatalogRootNode.h"
#include "TB_CategoriesSelector.h"
#include "TB_FileNodes.h"
#include "TB_RightListCtrl.h"
#include "TB_TemplateDrawingCommands.h"
#include "TB_TemplateMgr.h"
#include "TB_ZorvaneTemplate.h"
#include "UT_MessageHandler.h"

#include <QCoreApplication>
#include <QPointer>
#include <QVBoxLayout>

#include <string>
#include <utility>
#include <vector>

TB_ArtLibrary::TB_ArtLibrary(DT_DrawingToolManager* tools, QWidget* parent) : QWidget(parent), m_tools(tools)
{
    setObjectName(QStringLiteral("TB_ArtLibrary"));
    // The library browser's panes that answer their commands now, if there is a browser.
    std::vector<QPointer<QObject>> browserPanes;
    for (char const* const name : {"Template Browser Left Tree Ctrl", "Template Browser Right List Ctrl"})
    {
        GUT_ActionTarget target{std::string(name)};
        if (GUT_ActionTargetList::ResolveTarget(target) && target.m_target)
            browserPanes.emplace_back(target.m_target);
    }
    auto* const box = new QVBoxLayout(this);
    // The strip of the libraries' books stands above the list, which shows the chosen catalog: the user
    // picks the library there. A library's templates come from its first catalog that holds any.
    m_selector = new TB_CategoriesSelector(m_items, this);
    m_selector->SetShowsFirstFilledCatalog(true);
    m_list = new TB_RightListCtrl(m_items, nullptr, this, nullptr, false, true);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(0);
    box->addWidget(m_selector);
    box->addWidget(m_list, 1);
    m_list->SetCopyDisabled(true);
    m_list->SetPasteDisabled(true);
    m_list->SetDuplicateNamesAllowed(true);
    m_list->SetContextMenuDisabled(true);
    m_list->SetLeftPane(m_selector);
    m_selector->SetRightPane(m_list);
    // The two panes take the library browser's names as command targets when they are made: the browser's
    // tree and list answer those commands (copy, paste, the library commands), so the panes take names of
    // their own, and the browser's panes, whose entries the panes took, are the targets again.
    for (auto const& [pane, name] : {std::pair<QObject*, char const*>{m_selector, "Art Library Categories"},
                                     std::pair<QObject*, char const*>{m_list, "Art Library List"}})
    {
        GUT_ActionTargetList::UnregisterTarget(pane);
        pane->setObjectName(QString::fromLatin1(name));
        GUT_ActionTargetList::RegisterTarget(pane);
    }
    for (QPointer<QObject> const& pane : browserPanes)
        if (pane)
            GUT_ActionTargetList::RegisterTarget(pane.data());
    GUT_ActionTargetList::RegisterTarget(this);
}

TB_ArtLibrary::~TB_ArtLibrary()
{
    if (m_saveOnDestruction)
        SaveTemplates();
    m_list->ClearListCtrl();
    delete m_selector;
    m_selector = nullptr;
    GUT_ActionTargetList::UnregisterTarget(this);
    // The list uses the item collection, a member that goes before QWidget deletes its children.
    delete m_list;
    m_list = nullptr;
}

void TB_ArtLibrary::ConnectToAnimationSet(CAnimationSetObj* set)
{
    m_set = set;
    m_list->ConnectToAnimationSet(set);
    m_selector->ConnectToAnimationSet(set);
    m_list->setMode(UI_MultipleListView::LargeIcons);
    if (set)
        m_selector->CrtlSyncToRootNodes();
}

void TB_ArtLibrary::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (m_set && m_selector)
        m_selector->CrtlSyncToRootNodes();
}

bool TB_ArtLibrary::SaveTemplates()
{
    TB_TemplateMgr* const manager = TB_TemplateMgr::GetInstance();
    if (!manager->IsSomethingModified())
        return true;
    bool written = false;
    UT_String failure;
    {
        SmPtr<DB_SaveLog> const saveLog = CDatabaseManager::GetSaveLog();
        SmPtr<DB_ErrorLog> const errors = CDatabaseManager::GetErrorLog();
        TB_TemplateMgr::SaveTemplates(false, false, true);
        if (saveLog->IsFailed() || !errors->IsEmpty())
            saveLog->SetFailed(true);
        // Nothing of a failed save is kept: the log takes back what it wrote.
        written = saveLog->Execute() && !saveLog->IsFailed() && errors->IsEmpty();
        if (!written)
            failure = saveLog->GetErrorText();
    }
    if (written)
        manager->SaveWasSuccessfull(true, true);
    else
        UT_ErrorMessage(UT_String(
            QCoreApplication::translate("TB_ArtLibrary", "The template libraries could not be saved.\n%1")
                .arg(failure.ToQString())));
    return written;
}

void TB_ArtLibrary::UpdateImportTemplate(GUT_CmdUI* cmdUI)
{
    TB_Node* const node = m_list ? m_items.At(m_list->GetSelectedItemId()).GetNode() : nullptr;
    cmdUI->SetEnabled(isVisible() && TB_TemplateDrawingCommands::CanImport(m_set, m_tools, node));
}

void TB_ArtLibrary::ImportTemplate()
{
    TB_Node* const node = m_items.At(m_list->GetSelectedItemId()).GetNode();
    auto* const made = dynamic_cast<TB_ZorvaneTemplate*>(node);
    if (!made)
        return;
    TB_TemplateDrawingCommands::Import(
        m_set, m_tools, made, TB_TemplateDrawingCommands::IsVectorTemplate(node), false,
        UT_String(QCoreApplication::translate("TB_ArtLibrary", "Import Template")));
}

TB_CatalogNode* TB_ArtLibrary::WritableShownCatalog() const
{
    // The catalog whose templates the list shows, where the new template appears.
    TB_Node* const node = m_list ? m_items.At(m_list->GetParentItemId()).GetNode() : nullptr;
    TB_CatalogNode* const catalog = node ? node->AsCatalog() : nullptr;
    return catalog && !catalog->IsLocked() ? catalog : nullptr;
}

void TB_ArtLibrary::UpdateExportTemplate(GUT_CmdUI* cmdUI)
{
    TB_CatalogNode* const catalog = WritableShownCatalog();
    cmdUI->SetEnabled(m_set && TB_TemplateDrawingCommands::CanExport(m_tools, catalog) && isVisible() &&
                      m_list->count() <= kMaxTemplates);
}

void TB_ArtLibrary::ExportTemplate()
{
    TB_CatalogNode* const catalog = WritableShownCatalog();
    if (!TB_TemplateDrawingCommands::CanExport(m_tools, catalog))
        return;
    TB_TemplateDrawingCommands::Export(
        m_set, m_tools, catalog, m_list, m_selector,
        UT_String(QCoreApplication::translate("TB_ArtLibrary", "Export Template")));
    if (m_list->count() > kMaxTemplates)
        UT_MessageBox(
            UT_MessageHandler::eInfo,
            UT_String(QCoreApplication::translate("TB_ArtLibrary", "Maximum Number of Template Reached")),
            UT_String(QCoreApplication::translate(
                "TB_ArtLibrary", "You have reached the maximum number of Template. Please delete some one "
                                 "or create a new collection.\n[E1136]")));
}
