#include "WUI_ToolsPropertiesDlg.h"

#include <QCoreApplication>
#include <QLabel>
#include <QVBoxLayout>

WUI_ToolsPropertiesDlg::WUI_ToolsPropertiesDlg(QWidget* parent) : QWidget(parent)
{
    hide();
}

WUI_ToolsPropertiesDlg::~WUI_ToolsPropertiesDlg()
{
    // The entry widgets belong to whoever registered them: take them out of the window before it goes.
    delete layout();
    auto release = [this](QWidget* widget)
    {
        if (widget && widget->parentWidget() == this)
            widget->setParent(nullptr);
    };
    for (auto const& entry : m_drawingEntries)
        release(entry.GetWidget());
    for (auto const& entry : m_sceneEntries)
        release(entry.GetWidget());
    QObject::disconnect(m_drawingConnection);
    QObject::disconnect(m_sceneConnection);
}

void WUI_ToolsPropertiesDlg::AddDrawingToolEntry(std::vector<int> tools, QWidget* widget)
{
    m_drawingEntries.emplace_back(std::move(tools), widget);
}

void WUI_ToolsPropertiesDlg::AddSceneToolEntry(std::vector<int> tools, QWidget* widget)
{
    m_sceneEntries.emplace_back(std::move(tools), widget);
}

void WUI_ToolsPropertiesDlg::SetDrawingToolManager(SmPtr<DT_DrawingToolManager> manager)
{
    QObject::disconnect(m_drawingConnection);
    m_drawingTools = manager;
    if (DT_DrawingToolManager* tools = m_drawingTools.get())
        m_drawingConnection = connect(tools, &DT_ToolManager::ToolSelected, this,
                                      &WUI_ToolsPropertiesDlg::OnDrawingToolChanged);
}

void WUI_ToolsPropertiesDlg::SetSceneToolManager(SmPtr<DT_ToolManager> manager,
                                                 std::function<int()> currentTool)
{
    QObject::disconnect(m_sceneConnection);
    m_sceneTools = manager;
    m_sceneCurrentTool = std::move(currentTool);
    if (DT_ToolManager* tools = m_sceneTools.get())
        m_sceneConnection =
            connect(tools, &DT_ToolManager::ToolSelected, this, &WUI_ToolsPropertiesDlg::OnSceneToolChanged);
}

void WUI_ToolsPropertiesDlg::OnDrawingToolChanged()
{
    DT_DrawingToolManager* tools = m_drawingTools.get();
    if (!tools)
        return;
    int const tool = tools->GetDrawingToolID();
    std::list<QWidget*> widgets;
    for (auto const& entry : m_drawingEntries)
        if (entry.IsAssociatedTo(tool) && entry.GetWidget())
            widgets.push_back(entry.GetWidget());
    UpdatedLayout(std::move(widgets));
}

void WUI_ToolsPropertiesDlg::OnSceneToolChanged()
{
    DT_ToolManager* tools = m_sceneTools.get();
    if (!tools || !tools->IsCurrentToolManager() || !m_sceneCurrentTool)
        return;
    int const tool = m_sceneCurrentTool();
    std::list<QWidget*> widgets;
    for (auto const& entry : m_sceneEntries)
        if (entry.IsAssociatedTo(tool) && entry.GetWidget())
            widgets.push_back(entry.GetWidget());
    UpdatedLayout(std::move(widgets));
}

void WUI_ToolsPropertiesDlg::ReplaceLayout(QBoxLayout* layout)
{
    // Deleting a layout leaves its widgets alive and parented to the window.
    delete this->layout();
    setLayout(layout);
}

void WUI_ToolsPropertiesDlg::UpdatedLayout(std::list<QWidget*> widgets)
{
    if (widgets == m_shown)
        return;
    for (QWidget* widget : m_shown)
        if (widget)
            widget->hide();
    if (widgets.empty())
    {
        EmptyLayout();
        return;
    }
    auto* box = new QVBoxLayout();
    box->setContentsMargins(5, 11, 5, 11);
    ReplaceLayout(box);
    for (QWidget* widget : widgets)
    {
        box->addWidget(widget, 0);
        widget->show();
        QSizePolicy policy = widget->sizePolicy();
        policy.setVerticalPolicy(QSizePolicy::Fixed);
        widget->setSizePolicy(policy);
    }
    box->addStretch();
    m_shown = std::move(widgets);
}

void WUI_ToolsPropertiesDlg::EmptyLayout()
{
    if (!m_notice)
    {
        m_notice = new QLabel(this);
        m_notice->setText(
            QStringLiteral("***  ") +
            QCoreApplication::translate("WUI_ToolsPropertiesDlg", "This tool has no properties") +
            QStringLiteral("  ***"));
        QFont font = m_notice->font();
        font.setItalic(true);
        m_notice->setFont(font);
    }
    auto* box = new QVBoxLayout();
    ReplaceLayout(box);
    box->addSpacing(10);
    box->addWidget(m_notice, 0, Qt::AlignHCenter);
    box->addStretch();
    m_notice->show();
    m_shown = {m_notice};
}
