#pragma once
// The tool properties window: a floating window that shows the option widgets of the current tool. Widgets
// are registered per tool number, one entry associating a list of tools with one widget; a tool without
// widgets shows a centred notice. The window owns none of the widgets it shows.
#include "DT_DrawingToolManager.h"
#include "DT_ToolManager.h"
#include "SmPtr.h"

#include <QPointer>
#include <QWidget>
#include <functional>
#include <list>
#include <vector>

class QBoxLayout;
class QLabel;

// One entry: the tools of a manager that show this widget.
template <class Manager> class WUI_ToolsPropertyWdg
{
public:
    WUI_ToolsPropertyWdg(std::vector<int> tools, QWidget* widget)
        : m_tools(std::move(tools)), m_widget(widget)
    {
    }
    bool IsAssociatedTo(int tool) const
    {
        for (int const t : m_tools)
            if (t == tool)
                return true;
        return false;
    }
    QWidget* GetWidget() const { return m_widget; }

private:
    std::vector<int> m_tools;
    QPointer<QWidget> m_widget;
};

class WUI_ToolsPropertiesDlg : public QWidget
{
    Q_OBJECT
public:
    explicit WUI_ToolsPropertiesDlg(QWidget* parent);
    ~WUI_ToolsPropertiesDlg() override;

    // Registers a widget for tools of the drawing or of the scene-planning tool manager. Entries keep the
    // order they were added in.
    void AddDrawingToolEntry(std::vector<int> tools, QWidget* widget);
    void AddSceneToolEntry(std::vector<int> tools, QWidget* widget);

    // The managers whose tool selections the window follows (null: none). The scene-planning tool manager
    // reports its current tool through `currentTool`.
    void SetDrawingToolManager(SmPtr<DT_DrawingToolManager> manager);
    void SetSceneToolManager(SmPtr<DT_ToolManager> manager, std::function<int()> currentTool);

    void UpdatedLayout(std::list<QWidget*> widgets);
    void EmptyLayout();

    std::list<QWidget*> const& GetShownWidgets() const { return m_shown; }
    QLabel* GetNoticeLabel() const { return m_notice; }

public slots:
    void OnDrawingToolChanged();
    void OnSceneToolChanged();

private:
    void ReplaceLayout(QBoxLayout* layout);

    std::list<WUI_ToolsPropertyWdg<DT_DrawingToolManager>> m_drawingEntries;
    std::list<WUI_ToolsPropertyWdg<DT_ToolManager>> m_sceneEntries;
    SmPtr<DT_DrawingToolManager> m_drawingTools;
    SmPtr<DT_ToolManager> m_sceneTools;
    std::function<int()> m_sceneCurrentTool;
    QMetaObject::Connection m_drawingConnection;
    QMetaObject::Connection m_sceneConnection;
    std::list<QWidget*> m_shown;
    QLabel* m_notice = nullptr;
};
