#include "TB_Frame.h"

#include "DD_DragLevelDescriptor.h"
#include "DD_DragPayloadObjects.h"
#include "GUT_Action.h"
#include "GUT_ActionTarget.h"
#include "GUT_CmdUI.h"
#include "RM_CoreResource.h"
#include "TB_CatalogRootNode.h"
#include "TB_CategoriesSelector.h"
#include "TB_FileNodes.h"
#include "TB_LeftTreeCtrl.h"
#include "TB_PreviewCtrl.h"
#include "TB_RightListCtrl.h"
#include "TB_TemplateDrawingCommands.h"
#include "TB_TemplateMgr.h"
#include "TB_ZorvaneTemplate.h"
#include "UI_WidgetFactory.h"
#include "UT_MessageHandler.h"

#include <QCoreApplication>
#include <QFile>
#include <QFrame>
#include <QHBoxLayout>
#include <QSplitter>
#include <QToolButton>
#include <QVBoxLayout>

namespace
{
void EnsureLayout(QFrame* host, QWidget* pane)
{
    if (!host->layout())
    {
        auto* const box = new QVBoxLayout(host);
        box->setContentsMargins(0, 0, 0, 0);
    }
    host->layout()->addWidget(pane);
}
} // namespace

TB_Frame::TB_Frame(QWidget* parent, bool, UT_String const& catalogName, QString const& formFile,
                   bool listOption1, bool listOption2)
    : QWidget(parent), m_catalogName(catalogName)
{
    setObjectName(QStringLiteral("Library"));
    GUT_ActionTargetList::RegisterTarget(this);
    setFocusPolicy(Qt::StrongFocus);
    QFile file(RM_CoreResource::RM_GetResourcePath(UT_String(formFile)).ToQString());
    UI_WidgetFactory factory;
    QWidget* const form = factory.load(&file, this);
    if (!form)
        return;
    m_horizontalSplitter = form->findChild<QSplitter*>(QStringLiteral("horizontalSplitter"));
    m_verticalSplitter = form->findChild<QSplitter*>(QStringLiteral("verticalSplitter"));
    auto* const previewHost = form->findChild<QFrame*>(QStringLiteral("previewCtrl"));
    auto* const rightHost = form->findChild<QFrame*>(QStringLiteral("rightCtrl"));
    auto* const treeHost = form->findChild<QFrame*>(QStringLiteral("leftTreeCtrl"));
    auto* const stripHost = form->findChild<QFrame*>(QStringLiteral("categoriesSelector"));
    auto* const box = new QHBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(form);
    if (previewHost)
    {
        m_preview = new TB_PreviewCtrl(m_items, nullptr);
        EnsureLayout(previewHost, m_preview);
    }
    TB_LeftTreeCtrl* tree = nullptr;
    if (treeHost)
    {
        tree = new TB_LeftTreeCtrl(m_items, m_preview, treeHost);
        connect(tree, &TB_LeftTreeCtrl::ChangeParentName, this, &TB_Frame::setCaption);
        EnsureLayout(treeHost, tree);
        m_leftPane = tree;
    }
    else if (stripHost)
    {
        auto* const strip = new TB_CategoriesSelector(m_items, stripHost);
        EnsureLayout(stripHost, strip);
        m_leftPane = strip;
    }
    if (rightHost)
    {
        m_rightList =
            new TB_RightListCtrl(m_items, m_preview, m_horizontalSplitter, nullptr, listOption1, listOption2);
        EnsureLayout(rightHost, m_rightList);
    }
    if (m_horizontalSplitter && m_verticalSplitter)
        m_horizontalSplitter->setStretchFactor(m_horizontalSplitter->indexOf(m_verticalSplitter), 0);
    if (!treeHost && m_rightList)
        connect(m_rightList, &UI_MultipleListView::doubleClicked, this,
                [this](UI_MultipleListViewItem* item, QPoint, int) { OnRightDoubleClicked(item); });
    if (m_rightList && m_leftPane)
        m_rightList->SetLeftPane(m_leftPane);
    if (m_leftPane)
        m_leftPane->SetRightPane(m_rightList);
    // The drawing commands: the buttons follow the commands' update handlers while the program idles.
    struct DrawingCommand
    {
        char const* button;
        char const* slot;
        char const* tip;
    };
    for (DrawingCommand const& command :
         {DrawingCommand{"importTemplate", SLOT(ImportTemplate()), "Import Template"},
          DrawingCommand{"exportTemplate", SLOT(ExportTemplate()), "Export Template"}})
        if (auto* const button = form->findChild<QToolButton*>(QString::fromLatin1(command.button)))
        {
            QIcon const icon = button->icon();
            auto* const action = new GUT_Action(this, command.button);
            action->Connect(GUT_ActionTarget(this), command.slot);
            action->addTo(button);
            action->setToolTip(QCoreApplication::translate("TB_Frame", command.tip));
            // The button shows the action's text while it has no icon: without one it shrinks to a sliver.
            action->GetQAction()->setText(QCoreApplication::translate("TB_Frame", command.tip));
            if (!icon.isNull())
                action->GetQAction()->setIcon(icon);
            action->GetQAction()->setEnabled(false);
        }
    if (tree)
        for (auto const& [name, slot] : {std::pair{"newLibrary", &TB_LeftTreeCtrl::OnNewLibrary},
                                         std::pair{"delLibrary", &TB_LeftTreeCtrl::OnDeleteLibrary}})
            if (auto* const button = form->findChild<QToolButton*>(QString::fromLatin1(name)))
                connect(button, &QToolButton::clicked, tree, slot);
}

TB_Frame::~TB_Frame()
{
    GUT_ActionTargetList::UnregisterTarget(this);
    if (m_rightList)
        m_rightList->ClearListCtrl();
    // The panes use the item collection, a member that goes before QWidget deletes its children.
    qDeleteAll(findChildren<QWidget*>(Qt::FindDirectChildrenOnly));
}

TB_LeftTreeCtrl* TB_Frame::GetTree() const
{
    return dynamic_cast<TB_LeftTreeCtrl*>(m_leftPane);
}

void TB_Frame::setCaption(QString const& caption)
{
    setWindowTitle(caption);
}

void TB_Frame::ReloadZVSTemplates()
{
    if (m_leftPane)
        m_leftPane->OpenTemplateLibrary();
}

void TB_Frame::ConnectToAnimationSet(CAnimationSetObj* set)
{
    if (set != m_set && m_rightList)
        m_rightList->ClearListCtrl();
    m_set = set;
    if (m_rightList)
        m_rightList->ConnectToAnimationSet(set);
    if (m_preview)
        m_preview->SetAnimationSet(set);
    if (m_leftPane)
    {
        m_leftPane->ConnectToAnimationSet(set);
        if (set)
            m_leftPane->CrtlSyncToRootNodes();
        return;
    }
    if (!set)
        return;
    for (TB_CatalogRootNode* const root : TB_TemplateMgr::GetInstance()->GetRootNodes())
        InsertItem_priv(TB_ItemElem(root));
    for (auto it = m_items.Begin(); it != m_items.End(); ++it)
        if (it->second.GetNode() && it->second.GetNode()->GetName() == m_catalogName)
        {
            if (m_rightList)
                m_rightList->SetParentSelectedItemId(it->first);
            break;
        }
}

void TB_Frame::InsertItem_priv(TB_ItemElem const& record)
{
    m_items.Add(record);
    if (TB_CatalogNode* const catalog = record.GetCatalogNode())
        for (auto it = catalog->Begin(); it != catalog->End(); ++it)
            if ((*it)->AsCatalog())
                InsertItem_priv(TB_ItemElem(*it));
}

bool TB_Frame::ItsVectorDrawingObjTemplate(TB_ItemId const& id) const
{
    return TB_TemplateDrawingCommands::IsVectorTemplate(m_items.At(id).GetNode());
}

void TB_Frame::ImportTemplate()
{
    if (!m_rightList)
        return;
    TB_ItemId const id = m_rightList->GetSelectedItemId();
    auto* const made = dynamic_cast<TB_ZorvaneTemplate*>(m_items.At(id).GetNode());
    if (!made)
        return;
    UT_String const label(QCoreApplication::translate("TB_Frame", "Import Template"));
    TB_TemplateDrawingCommands::Import(m_set, TB_TemplateDrawingCommands::DrawingTools(), made,
                                       ItsVectorDrawingObjTemplate(id), true, label);
}

void TB_Frame::UpdateImportTemplate(GUT_CmdUI* cmdUI)
{
    cmdUI->SetText(UT_String(QCoreApplication::translate("TB_Frame", "Import Template")));
    if (m_rightList)
        if (UI_MultipleListViewItem* const current = m_rightList->currentItem();
            current && !current->isSelected())
            m_rightList->setSelected(current, true);
    TB_Node* const node = m_rightList ? m_items.At(m_rightList->GetSelectedItemId()).GetNode() : nullptr;
    cmdUI->SetEnabled(isVisible() && TB_TemplateDrawingCommands::CanImport(
                                         m_set, TB_TemplateDrawingCommands::DrawingTools(), node));
}

void TB_Frame::ExportTemplate()
{
    DT_DrawingToolManager* const tools = TB_TemplateDrawingCommands::DrawingTools();
    TB_CatalogNode* const catalog = TB_TemplateDrawingCommands::WritableSelectedCatalog(m_leftPane, m_items);
    if (!TB_TemplateDrawingCommands::CanExport(tools, catalog))
        return;
    TB_TemplateDrawingCommands::Export(m_set, tools, catalog, m_rightList, m_leftPane,
                                       UT_String(QCoreApplication::translate("TB_Frame", "Export Template")));
    if (m_rightList && m_rightList->count() > kMaxTemplates)
        UT_MessageBox(
            UT_MessageHandler::eInfo,
            UT_String(QCoreApplication::translate("TB_Frame", "Maximum Number of Template Reached")),
            UT_String(QCoreApplication::translate(
                "TB_Frame", "You have reached the maximum number of Template. Please delete some one or "
                            "create a new collection.\n[E1141]")));
}

void TB_Frame::UpdateExportTemplate(GUT_CmdUI* cmdUI)
{
    cmdUI->SetText(UT_String(QCoreApplication::translate("TB_Frame", "Export Template")));
    DT_DrawingToolManager* const tools = TB_TemplateDrawingCommands::DrawingTools();
    TB_CatalogNode* const catalog = TB_TemplateDrawingCommands::WritableSelectedCatalog(m_leftPane, m_items);
    cmdUI->SetEnabled(m_set && TB_TemplateDrawingCommands::CanExport(tools, catalog) && isVisible() &&
                      m_rightList && m_rightList->count() <= kMaxTemplates);
}

void TB_Frame::OnRightDoubleClicked(UI_MultipleListViewItem* item)
{
    auto* const listItem = dynamic_cast<TB_RightListCtrlItem*>(item);
    if (!listItem)
        return;
    auto* const made = dynamic_cast<TB_ZorvaneTemplate*>(m_items.At(listItem->GetItemId()).GetNode());
    if (!made)
        return;
    TB_TemplateDrawingCommands::Import(m_set, TB_TemplateDrawingCommands::DrawingTools(), made, true, true,
                                       UT_String(QCoreApplication::translate("TB_Frame", "Import Template")));
}
