#include "SQ_SceneListDlg.h"

#include "CAnimationSetObj.h"
#include "CDopeSheetObj.h"
#include "CM_PaletteList.h"
#include "DC_SceneCommands.h"
#include "GUT_ActionTarget.h"
#include "GUT_CmdUI.h"
#include "PL_FileSpec.h"
#include "RM_CoreResource.h"
#include "RM_GuiResource.h"
#include "RM_IconResource.h"
#include "RM_RenderResource.h"
#include "ScenePanelsTr.h"
#include "UI_ColorLabel.h"
#include "UI_DragListBox.h"
#include "UI_WidgetFactory.h"
#include "UI_ZorvaneStyle.h"
#include "UT_Config.h"
#include "UT_ConfigCore.h"
#include "UT_MessageHandler.h"
#include "UT_UndoRedoManager.h"
#include "VS_RGBA.h"

#include <QApplication>
#include <QCoreApplication>
#include <QCursor>
#include <QFile>
#include <QHBoxLayout>
#include <QIcon>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyleOptionButton>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QToolButton>
#include <algorithm>

namespace
{
QSize CheckSize()
{
    return UI_ZorvaneStyle::CheckBoxSizeHint();
}

// Paints a scene row: the current-scene marker, the visibility box, the name. The list paints the row's
// background and selection.
class SceneRowDelegate : public QStyledItemDelegate
{
public:
    explicit SceneRowDelegate(SQ_SceneListDlg* panel) : QStyledItemDelegate(panel), m_panel(panel) {}

    void SetMarker(QImage const& marker) { m_marker = marker; }
    void SetProject(CAnimationSetObj* project) { m_project = project; }

    QSize sizeHint(QStyleOptionViewItem const& option, QModelIndex const& index) const override
    {
        CDopeSheetObj const* scene = m_panel->SceneAt(index.row());
        QString const name = scene ? scene->GetName().ToQString() : QString();
        return QSize(SQ_SceneListItem::Width(CheckSize(), m_marker.size(), option.fontMetrics, name),
                     SQ_SceneListItem::Height(CheckSize(), m_marker.size(), option.fontMetrics));
    }

    void paint(QPainter* painter, QStyleOptionViewItem const& option, QModelIndex const& index) const override
    {
        CDopeSheetObj const* scene = m_panel->SceneAt(index.row());
        if (!scene)
            return;
        QWidget const* list = option.widget;
        if (option.state & QStyle::State_Selected)
            painter->fillRect(option.rect, option.palette.brush(QPalette::Highlight));
        QRect const row = option.rect;
        int const height = row.height();
        if (m_project && m_project->GetCurrentDopeSheet() == scene && !m_marker.isNull())
            painter->drawImage(row.left() + 3, row.top() + (height - m_marker.height()) / 2, m_marker);
        QRect const box =
            SQ_SceneListItem::VisibilityRect(CheckSize(), m_marker.size(), height).translated(row.topLeft());
        QStyleOptionButton check;
        check.rect = box;
        check.palette = option.palette;
        check.state = QStyle::State_Enabled | (scene->IsVisible() ? QStyle::State_On : QStyle::State_Off);
        QStyle const* style = list ? list->style() : QApplication::style();
        style->drawPrimitive(QStyle::PE_IndicatorCheckBox, &check, painter, list);
        QString const name = scene->GetName().ToQString();
        if (!name.isEmpty())
        {
            painter->setFont(option.font);
            painter->setPen(option.palette.color(
                (option.state & QStyle::State_Selected) ? QPalette::HighlightedText : QPalette::Text));
            QFontMetrics const& metrics = option.fontMetrics;
            int const x = m_marker.width() + (box.right() - box.left()) + 10;
            int const baseline = (height - metrics.height()) / 2 + metrics.ascent();
            painter->drawText(row.left() + x, row.top() + baseline, name);
        }
    }

private:
    SQ_SceneListDlg* m_panel;
    CAnimationSetObj* m_project = nullptr;
    QImage m_marker;
};

void Warn(QString const& text)
{
    UT_MessageBox(1, UT_String(ScenePanelsTr::SQ_SceneListDlg::tr("Error")), UT_String(text), UT_String(""),
                  UT_String(""), UT_String(""));
}

// A colour as the scene commands take it: 0xRRGGBB.
unsigned long ColourWord(QColor const& colour)
{
    return (static_cast<unsigned long>(colour.red()) << 16) |
           (static_cast<unsigned long>(colour.green()) << 8) | static_cast<unsigned long>(colour.blue());
}
} // namespace

int SQ_SceneListItem::Height(QSize c, QSize p, QFontMetrics const& font)
{
    // Qt 6 has no global strut: its minimum is nothing.
    return std::max({c.height(), p.height(), font.lineSpacing() + 2});
}

int SQ_SceneListItem::Width(QSize c, QSize p, QFontMetrics const& font, QString const& name)
{
    int width = p.width() + c.width() + 12;
    if (!name.isEmpty())
        width += font.horizontalAdvance(name);
    return width;
}

QRect SQ_SceneListItem::VisibilityRect(QSize c, QSize p, int rowHeight)
{
    return QRect(p.width() + 6, (rowHeight - c.height()) / 2, c.width(), c.height());
}

// --- SQ_PropertiesDlg ---

SQ_PropertiesDlg::SQ_PropertiesDlg(QWidget* parent) : UI_DialogController(parent, "SQ_PropertiesDlg")
{
    LoadDialog("forms/SQ_PropertiesDlg.ui", parent, true);
    if (QDialog* dialog = GetDialog())
    {
        m_nameEdit = dialog->findChild<QLineEdit*>(QStringLiteral("m_nameEdit"));
        m_colour = dialog->findChild<UI_ColorLabel*>(QStringLiteral("m_backgroundColorPixmap"));
        InstallOKCancelButtons(UT_String("m_OKCancelButtons"));
    }
}

void SQ_PropertiesDlg::SetName(QString const& name)
{
    if (m_nameEdit)
    {
        m_nameEdit->setText(name);
        m_nameEdit->selectAll();
    }
}

QString SQ_PropertiesDlg::GetName() const
{
    return m_nameEdit ? m_nameEdit->text() : QString();
}

void SQ_PropertiesDlg::SetBackgroundColor(QColor const& colour)
{
    if (m_colour)
        m_colour->SetColor(colour);
}

QColor SQ_PropertiesDlg::GetBackgroundColor() const
{
    return m_colour ? m_colour->GetColor() : QColor();
}

// --- SQ_SceneListDlg ---

SQ_SceneListDlg::SQ_SceneListDlg(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Scene Manager"));
}

SQ_SceneListDlg::~SQ_SceneListDlg()
{
    if (m_project)
        m_project->GetDopeSheetNotifProxy()->RemoveObserver(this);
    GUT_ActionTargetList::UnregisterTarget(this);
}

void SQ_SceneListDlg::FinishCreate()
{
    QFile file(RM_CoreResource::RM_GetResourcePath(UT_String("forms/SQ_SceneListDlg.ui")).ToQString());
    UI_WidgetFactory factory;
    m_form = factory.load(&file, this);
    if (!m_form)
        return;
    m_form->setFocusPolicy(Qt::StrongFocus);
    m_form->setWindowTitle(ScenePanelsTr::SQ_SceneListDlg::tr("Scene Manager"));
    setWindowTitle(ScenePanelsTr::SQ_SceneListDlg::tr("Scene Manager"));
    UT_String const icon = UT_Config<UT_ConfigCore>::GetConfig(UT_ConfigCore::AppIconSmall);
    setWindowIcon(QIcon(RM_CoreResource::RM_GetResourcePath(icon).ToQString()));
    QPalette colours = m_form->palette();
    for (int role = 0; role < QPalette::NColorRoles; ++role)
    {
        auto const r = static_cast<QPalette::ColorRole>(role);
        colours.setColor(QPalette::Inactive, r, colours.color(QPalette::Active, r));
    }
    m_form->setPalette(colours);
    auto* box = new QHBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(0);
    box->addWidget(m_form);

    m_addButton = m_form->findChild<QToolButton*>(QStringLiteral("m_addButton"));
    m_eraseButton = m_form->findChild<QToolButton*>(QStringLiteral("m_eraseButton"));
    m_contextButton = m_form->findChild<QToolButton*>(QStringLiteral("m_contextButton"));
    m_sceneList = m_form->findChild<UI_DragListBox*>(QStringLiteral("m_sceneList"));
    m_marker = RM_RenderResource::RM_LoadImage(UT_String("icons/SequenceUI/current.png"));
    unsigned int const fade = m_form->palette().color(QPalette::Current, QPalette::Button).rgb();
    auto const setUp = [fade](QToolButton* button, char const* picture)
    {
        if (!button)
            return;
        button->setText(QString());
        button->setIcon(RM_IconResource::RM_LoadFadeWhiteIconSet(UT_String(picture), fade));
    };
    setUp(m_addButton, "icons/add.png");
    setUp(m_eraseButton, "icons/delete.png");
    setUp(m_contextButton, "icons/context.png");

    GUT_ActionTargetList::RegisterTarget(this);
    CreateMenus();

    if (m_sceneList)
    {
        m_sceneList->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        auto* rows = new SceneRowDelegate(this);
        rows->SetMarker(m_marker);
        m_sceneList->setItemDelegate(rows);
        m_sceneList->viewport()->installEventFilter(this);
        m_sceneList->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(m_sceneList, &QListWidget::itemDoubleClicked, this,
                &SQ_SceneListDlg::OnSceneListDoubleClicked);
        connect(m_sceneList, &QWidget::customContextMenuRequested, this,
                [this](QPoint const& position) {
                    OnContextMenuRequested(m_sceneList->itemAt(position),
                                           m_sceneList->viewport()->mapToGlobal(position));
                });
        connect(m_sceneList, &UI_DragListBox::ItemMoved, this, &SQ_SceneListDlg::OnSceneListItemMoved);
    }
    if (m_addButton)
        connect(m_addButton, &QToolButton::clicked, this, &SQ_SceneListDlg::OnButtonAdd);
    if (m_eraseButton)
        connect(m_eraseButton, &QToolButton::clicked, this, &SQ_SceneListDlg::OnButtonErase);
    if (m_contextButton)
        connect(m_contextButton, &QToolButton::clicked, this, &SQ_SceneListDlg::OnButtonContext);
    EnableErase();
}

void SQ_SceneListDlg::CreateMenus()
{
    UI_Accelerators const* registry = UI_DialogController::ActionRegistry();
    if (!registry)
        return;
    RM_GuiResource::MenuMap menus;
    try
    {
        RM_GuiResource::RM_LoadMenus(UT_String("scene_manager_menus.xml"), *registry, this, &menus);
    }
    catch (std::exception const&)
    {
        // A damaged or missing menu file leaves the panel without its context menu, not without the list.
        return;
    }
    auto const found = menus.find(UT_String(QCoreApplication::translate("Menu", "context")));
    if (found != menus.end())
        m_contextMenu = found->second.menu;
    if (m_contextButton)
        m_contextButton->setEnabled(m_contextMenu != nullptr);
}

void SQ_SceneListDlg::SetAnimationSet(CAnimationSetObj* project)
{
    if (m_project)
        m_project->GetDopeSheetNotifProxy()->RemoveObserver(this);
    m_project = project;
    if (m_project)
        m_project->GetDopeSheetNotifProxy()->AddObserver(this);
    if (m_sceneList)
        static_cast<SceneRowDelegate*>(m_sceneList->itemDelegate())->SetProject(project);
    RefreshContent();
}

CDopeSheetObj* SQ_SceneListDlg::SceneAt(int row) const
{
    if (!m_project || row < 0)
        return nullptr;
    std::vector<CDopeSheetObj*> const& order = m_project->GetDopeSheetOrder();
    return row < static_cast<int>(order.size()) ? order[static_cast<std::size_t>(row)] : nullptr;
}

int SQ_SceneListDlg::SelectedRow() const
{
    if (!m_sceneList)
        return -1;
    QList<QListWidgetItem*> const selected = m_sceneList->selectedItems();
    return selected.isEmpty() ? -1 : m_sceneList->row(selected.front());
}

void SQ_SceneListDlg::AppendRow(CDopeSheetObj* scene)
{
    auto* item = new QListWidgetItem(scene->GetName().ToQString());
    // The delegate paints the row; the text is kept for accessibility and keyboard search.
    m_sceneList->addItem(item);
}

void SQ_SceneListDlg::EnableErase()
{
    if (m_eraseButton)
        m_eraseButton->setEnabled(m_sceneList && m_sceneList->count() > 1);
}

void SQ_SceneListDlg::RefreshContent()
{
    if (!m_sceneList)
        return;
    int const selected = SelectedRow();
    m_sceneList->clear();
    if (m_project)
    {
        for (CDopeSheetObj* scene : m_project->GetDopeSheetOrder())
            AppendRow(scene);
        int const count = m_sceneList->count();
        int const row = selected < 0 ? 0 : std::min(selected, count - 1);
        if (row >= 0 && row < count)
            m_sceneList->setCurrentRow(row);
    }
    EnableErase();
}

void SQ_SceneListDlg::OnUpdateDopeSheetObj(AS_DopeSheetUpdateData const& record)
{
    if (record.m_category != AS_DopeSheetUpdateData::eScene)
        return;
    switch (record.m_kind)
    {
    case AS_DopeSheetUpdateData::eSceneAdded:
    case AS_DopeSheetUpdateData::eSceneDeleted:
    case 3:
    case AS_DopeSheetUpdateData::eScenesReordered:
    case AS_DopeSheetUpdateData::eSceneVisibility:
    case AS_DopeSheetUpdateData::eSceneProperties:
        RefreshContent();
        break;
    case AS_DopeSheetUpdateData::eCurrentSceneChanged:
        if (m_sceneList)
            m_sceneList->viewport()->update();
        break;
    default:
        break;
    }
}

QString SQ_SceneListDlg::NewSceneName(CAnimationSetObj const& project)
{
    for (int n = 2;; ++n)
    {
        QString const name = ScenePanelsTr::SQ_SceneListDlg::tr("Scene-%1").arg(n);
        if (project.ValidateDopeSheetName(UT_String(name)))
            return name;
    }
}

void SQ_SceneListDlg::OnButtonAdd()
{
    if (!m_project || !m_sceneList)
        return;
    QString const name = NewSceneName(*m_project);
    CDopeSheetObj scene;
    scene.Initialize(m_project->GetNextDopeSheetId(), UT_String(name), m_project->GetMainPaletteList());
    scene.AddDefaultLevelsForNewScene(m_project->GetCameraWidth(), m_project->GetCameraHeight());
    DC_AddSceneCommand command(m_project, 1000000, &scene, this);
    if (!m_project->GetUndoRedoManager()->ExecuteCommand(
            &command, UT_String(ScenePanelsTr::SQ_SceneListDlg::tr("Add Scene"))))
        return;
    // Being the originator, the panel is not told of the scene it added.
    if (!m_project->GetDopeSheetOrder().empty())
        AppendRow(m_project->GetDopeSheetOrder().back());
    EnableErase();
}

void SQ_SceneListDlg::OnNewScene()
{
    if (!m_project || !m_sceneList)
        return;
    std::size_t const before = m_project->GetDopeSheetOrder().size();
    OnButtonAdd();
    // The command, given from a menu, takes the user to the scene it made: the views, the sheet and the
    // window's title follow, where the panel's own button only adds the row the user sees appear.
    if (m_project->GetDopeSheetOrder().size() <= before || m_sceneList->count() == 0)
        return;
    m_sceneList->setCurrentRow(m_sceneList->count() - 1);
    OnSceneListDoubleClicked(m_sceneList->item(m_sceneList->count() - 1));
}

void SQ_SceneListDlg::OnButtonErase()
{
    int const row = SelectedRow();
    CDopeSheetObj* scene = SceneAt(row);
    if (!scene || m_project->GetDopeSheetOrder().size() < 2)
        return;
    DC_DeleteSceneCommand command(m_project, scene->GetDopeSheetId(), true, this);
    m_project->GetUndoRedoManager()->ExecuteCommand(
        &command, UT_String(ScenePanelsTr::SQ_SceneListDlg::tr("Delete Scene")));
    int const count = m_sceneList->count();
    if (count > 0)
        m_sceneList->setCurrentRow(std::min(row, count - 1));
    EnableErase();
}

void SQ_SceneListDlg::OnDeleteScene()
{
    if (m_project && m_project->GetDopeSheetOrder().size() >= 2)
        OnButtonErase();
}

void SQ_SceneListDlg::OnUpdateDeleteScene(GUT_CmdUI* ui)
{
    if (ui)
        ui->SetEnabled(m_project && m_project->GetDopeSheetOrder().size() > 1);
}

void SQ_SceneListDlg::OnUpdateProperties(GUT_CmdUI* ui)
{
    if (ui)
        ui->SetEnabled(SceneAt(SelectedRow()) != nullptr);
}

void SQ_SceneListDlg::OnUpdateNewScene(GUT_CmdUI* ui)
{
    if (ui)
        ui->SetEnabled(m_project != nullptr);
}

void SQ_SceneListDlg::OnUpdateMakeCurrent(GUT_CmdUI* ui)
{
    if (!ui)
        return;
    CDopeSheetObj const* scene = SceneAt(SelectedRow());
    ui->SetEnabled(scene && scene != m_project->GetCurrentDopeSheet());
}

void SQ_SceneListDlg::OnSceneListItemMoved(int from, int to)
{
    if (!m_project || !m_sceneList)
        return;
    int const x = m_sceneList->horizontalScrollBar()->value();
    int const y = m_sceneList->verticalScrollBar()->value();
    DC_ReorderScene command(m_project, static_cast<unsigned int>(from), static_cast<unsigned int>(to), this);
    m_project->GetUndoRedoManager()->ExecuteCommand(
        &command, UT_String(ScenePanelsTr::SQ_SceneListDlg::tr("Reorder Scene")));
    RefreshContent();
    m_sceneList->horizontalScrollBar()->setValue(x);
    m_sceneList->verticalScrollBar()->setValue(y);
}

QRect SQ_SceneListDlg::VisibilityRect(int row) const
{
    QListWidgetItem* item = m_sceneList ? m_sceneList->item(row) : nullptr;
    if (!item)
        return QRect();
    QRect const rowRect = m_sceneList->visualItemRect(item);
    return SQ_SceneListItem::VisibilityRect(CheckSize(), m_marker.size(), rowRect.height())
        .translated(rowRect.topLeft());
}

bool SQ_SceneListDlg::eventFilter(QObject* watched, QEvent* event)
{
    if (m_sceneList && watched == m_sceneList->viewport() && event->type() == QEvent::MouseButtonRelease)
    {
        auto const* mouse = static_cast<QMouseEvent*>(event);
        QPoint const position = mouse->position().toPoint();
        if (QListWidgetItem* item = m_sceneList->itemAt(position))
            OnSceneListClicked(mouse->button() == Qt::LeftButton ? 1 : 2, item,
                               m_sceneList->viewport()->mapToGlobal(position));
    }
    return QWidget::eventFilter(watched, event);
}

void SQ_SceneListDlg::OnSceneListClicked(int button, QListWidgetItem* item, QPoint position)
{
    if (button != 1 || !item || !m_sceneList)
        return;
    int const row = m_sceneList->row(item);
    QPoint const local = m_sceneList->viewport()->mapFromGlobal(position);
    QRect const box = VisibilityRect(row);
    // Edges included.
    if (local.x() >= box.left() && local.x() <= box.left() + box.width() && local.y() >= box.top() &&
        local.y() <= box.top() + box.height())
        if (CDopeSheetObj* scene = SceneAt(row))
            ToggleVisibility(scene);
}

void SQ_SceneListDlg::ToggleVisibility(CDopeSheetObj* scene)
{
    if (!m_project || !scene)
        return;
    QString const label = scene->IsVisible() ? ScenePanelsTr::SQ_SceneListDlg::tr("Hide Scene")
                                             : ScenePanelsTr::SQ_SceneListDlg::tr("Show Scene");
    DC_ToggleSceneVisibility command(m_project, scene->GetDopeSheetId());
    m_project->GetUndoRedoManager()->ExecuteCommand(&command, UT_String(label));
}

void SQ_SceneListDlg::OnSceneListDoubleClicked(QListWidgetItem* item)
{
    if (!item || !m_sceneList)
        return;
    CDopeSheetObj* scene = SceneAt(m_sceneList->row(item));
    if (!scene)
        return;
    m_project->SetCurrentDopeSheet(scene, CAnimationSetObj::eScene);
    m_project->GetDopeSheetNotifProxy()->NotifyDopeSheet(
        nullptr, AS_DopeSheetUpdateData::eCurrentSceneChanged, *scene);
    if (m_layerRefresh)
        QTimer::singleShot(kLayerRefreshDelayMs, this,
                           [this]
                           {
                               if (m_layerRefresh)
                                   m_layerRefresh();
                           });
}

void SQ_SceneListDlg::OnMakeCurrent()
{
    if (m_sceneList)
        if (QListWidgetItem* item = m_sceneList->item(SelectedRow()))
            OnSceneListDoubleClicked(item);
}

void SQ_SceneListDlg::OnContextMenuRequested(QListWidgetItem* item, QPoint position)
{
    if (item && m_contextMenu)
        m_contextMenu->popup(position);
}

void SQ_SceneListDlg::OnButtonContext()
{
    if (SelectedRow() >= 0 && m_contextMenu)
        m_contextMenu->popup(QCursor::pos());
}

void SQ_SceneListDlg::OnProperties()
{
    CDopeSheetObj* scene = SceneAt(SelectedRow());
    if (!scene)
        return;
    VS_RGBA const background = scene->GetBackgroundColor();
    QColor const first(background.r, background.g, background.b, 255);
    SQ_PropertiesDlg dialog(m_form);
    dialog.SetDope(scene);
    dialog.SetName(scene->GetName().ToQString());
    dialog.SetBackgroundColor(first);
    bool colourChanged = false;
    bool nameChanged = false;
    bool accepted = false;
    while (dialog.Exec() == 1)
    {
        colourChanged = colourChanged || dialog.GetBackgroundColor() != first;
        UT_String const name(dialog.GetName());
        if (!ValidateZVSName(name))
        {
            Warn(ScenePanelsTr::SQ_SceneListDlg::tr(
                "This name contains invalid characters; please choose a different one.\n[E1133]"));
            continue;
        }
        if (name == scene->GetName())
            nameChanged = false;
        else if (m_project->ValidateDopeSheetName(name))
            nameChanged = true;
        else
        {
            Warn(ScenePanelsTr::SQ_SceneListDlg::tr(
                "This name is already used by another scene; please choose a different one.\n[E1134]"));
            continue;
        }
        accepted = true;
        break;
    }
    if (accepted && (colourChanged || nameChanged))
    {
        DC_ChangeSceneProperties command(m_project, scene->GetDopeSheetId(), UT_String(dialog.GetName()),
                                         ColourWord(dialog.GetBackgroundColor()));
        m_project->GetUndoRedoManager()->ExecuteCommand(
            &command, UT_String(ScenePanelsTr::SQ_SceneListDlg::tr("Change Scene Properties")));
    }
    m_project->GetDopeSheetNotifProxy()->NotifyDopeSheet(nullptr, AS_DopeSheetUpdateData::eSceneProperties,
                                                         *scene);
}
