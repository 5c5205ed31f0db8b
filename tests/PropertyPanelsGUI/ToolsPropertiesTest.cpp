// The tool properties window: it shows the widgets registered for the current tool, keeps the layout when the
// widgets do not change, shows a centred notice below a gap for a tool without widgets, follows the
// scene-planning tools only while their manager is current, and leaves the widgets to their owner.
#include "CAnimationSetObj.h"
#include "DT_DrawingToolManager.h"
#include "WUI_ToolsPropertiesDlg.h"

#include <QEvent>
#include <QLabel>
#include <QLayout>
#include <QPointer>
#include <gtest/gtest.h>

namespace
{
// A scene-planning tool manager: only which tool is current and whether it is the current manager matter.
class SceneTools : public DT_ToolManager
{
public:
    SceneTools() : DT_ToolManager("sceneTools") {}
    void OnKeyUp(PL_Keyboard::Key) override {}
    void OnKeyDown(PL_Keyboard::Key, bool, UT_String const&) override {}
    bool HandleToolMessage(DrawingViewToolMessage, PL_Keyboard::Flags, UT_Point const*, float*, int,
                           PL_Window const&) override
    {
        return false;
    }
    void ResetCurrentTool() override {}
    void SetCurrentCursor(UT_Point const&) override {}
    void OnInteractivePlaybackStart() override {}
    void OnInteractivePlaybackStop() override {}
    void Select(int tool)
    {
        m_tool = tool;
        emit ToolSelected();
    }
    int m_tool = 0;
};

class HideCounter : public QObject
{
public:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Hide || event->type() == QEvent::HideToParent)
            ++m_count;
        return false;
    }
    int m_count = 0;
};

struct Window
{
    Window()
        : m_drawing(new DT_DrawingToolManager(&m_project)), m_scene(new SceneTools()), m_sceneHold(m_scene),
          m_dialog(new WUI_ToolsPropertiesDlg(nullptr))
    {
        m_brushOptions.setObjectName("brush");
        m_sharedOptions.setObjectName("shared");
        m_pegOptions.setObjectName("peg");
        // Brush (7) and pencil (11) share the smoothing options; the brush has its own as well.
        m_dialog->AddDrawingToolEntry({7}, &m_brushOptions);
        m_dialog->AddDrawingToolEntry({7, 11}, &m_sharedOptions);
        m_dialog->AddSceneToolEntry({3}, &m_pegOptions);
        m_dialog->SetDrawingToolManager(m_drawing);
        m_dialog->SetSceneToolManager(m_sceneHold, [this] { return m_scene->m_tool; });
    }
    ~Window() { delete m_dialog; }
    std::vector<QWidget*> Shown() const
    {
        return {m_dialog->GetShownWidgets().begin(), m_dialog->GetShownWidgets().end()};
    }

    CAnimationSetObj m_project;
    QWidget m_brushOptions;
    QWidget m_sharedOptions;
    QWidget m_pegOptions;
    SmPtr<DT_DrawingToolManager> m_drawing;
    SceneTools* m_scene;
    SmPtr<DT_ToolManager> m_sceneHold;
    WUI_ToolsPropertiesDlg* m_dialog;
};
} // namespace

TEST(ToolsProperties, ShowsTheCurrentDrawingToolsWidgetsInEntryOrder)
{
    Window w;
    EXPECT_TRUE(w.m_dialog->isHidden());
    w.m_drawing->SelectTool(7);
    EXPECT_EQ(w.Shown(), (std::vector<QWidget*>{&w.m_brushOptions, &w.m_sharedOptions}));
    auto* box = qobject_cast<QBoxLayout*>(w.m_dialog->layout());
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->contentsMargins(), QMargins(5, 11, 5, 11));
    EXPECT_EQ(box->itemAt(0)->widget(), &w.m_brushOptions);
    EXPECT_EQ(box->itemAt(1)->widget(), &w.m_sharedOptions);
    EXPECT_NE(box->itemAt(2)->spacerItem(), nullptr);
    EXPECT_EQ(w.m_sharedOptions.sizePolicy().verticalPolicy(), QSizePolicy::Fixed);
    EXPECT_EQ(w.m_sharedOptions.sizePolicy().horizontalPolicy(), QSizePolicy::Preferred);
    EXPECT_FALSE(w.m_brushOptions.isHidden());

    // The pencil shows only the shared widget; the brush's own is hidden.
    w.m_drawing->SelectTool(11);
    EXPECT_EQ(w.Shown(), (std::vector<QWidget*>{&w.m_sharedOptions}));
    EXPECT_TRUE(w.m_brushOptions.isHidden());
    EXPECT_FALSE(w.m_sharedOptions.isHidden());
}

TEST(ToolsProperties, ToolsWithTheSameWidgetsKeepTheLayout)
{
    Window w;
    // Ellipse (5) and rectangle (16) share one widget.
    QWidget shapes;
    HideCounter hides;
    shapes.installEventFilter(&hides);
    w.m_dialog->AddDrawingToolEntry({5, 16}, &shapes);
    w.m_drawing->SelectTool(5);
    QLayout const* before = w.m_dialog->layout();
    int const hidesBefore = hides.m_count;
    w.m_drawing->SelectTool(16);
    EXPECT_EQ(w.m_dialog->layout(), before);
    EXPECT_EQ(hides.m_count, hidesBefore);
    EXPECT_FALSE(shapes.isHidden());
}

TEST(ToolsProperties, AToolWithoutWidgetsShowsTheNoticeBelowAGap)
{
    Window w;
    w.m_drawing->SelectTool(7);
    w.m_drawing->SelectTool(24);
    QLabel* notice = w.m_dialog->GetNoticeLabel();
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(w.Shown(), (std::vector<QWidget*>{notice}));
    EXPECT_EQ(notice->text(), QStringLiteral("***  This tool has no properties  ***"));
    EXPECT_TRUE(notice->font().italic());
    EXPECT_TRUE(w.m_brushOptions.isHidden());
    EXPECT_TRUE(w.m_sharedOptions.isHidden());

    auto* box = qobject_cast<QBoxLayout*>(w.m_dialog->layout());
    ASSERT_NE(box, nullptr);
    ASSERT_EQ(box->count(), 3);
    QSpacerItem* gap = box->itemAt(0)->spacerItem();
    ASSERT_NE(gap, nullptr);
    EXPECT_EQ(gap->sizeHint().height(), 10);
    EXPECT_EQ(box->itemAt(1)->widget(), notice);
    EXPECT_EQ(box->itemAt(1)->alignment(), Qt::AlignHCenter);
    EXPECT_NE(box->itemAt(2)->spacerItem(), nullptr);

    // A second tool without widgets reuses the one notice.
    w.m_drawing->SelectTool(26);
    EXPECT_EQ(w.m_dialog->GetNoticeLabel(), notice);
}

TEST(ToolsProperties, SceneToolsCountOnlyWhileTheirManagerIsCurrent)
{
    Window w;
    w.m_drawing->SelectTool(7);
    w.m_scene->SetCurrentToolManager(false);
    w.m_scene->Select(3);
    EXPECT_EQ(w.Shown(), (std::vector<QWidget*>{&w.m_brushOptions, &w.m_sharedOptions}));

    w.m_scene->SetCurrentToolManager(true);
    w.m_scene->Select(3);
    EXPECT_EQ(w.Shown(), (std::vector<QWidget*>{&w.m_pegOptions}));
    w.m_scene->Select(4);
    EXPECT_EQ(w.Shown(), (std::vector<QWidget*>{w.m_dialog->GetNoticeLabel()}));
}

TEST(ToolsProperties, TheWindowLeavesItsWidgetsAlive)
{
    auto* owned = new QWidget();
    QPointer<QWidget> watch(owned);
    {
        Window w;
        w.m_dialog->AddDrawingToolEntry({5}, owned);
        w.m_drawing->SelectTool(5);
        EXPECT_EQ(owned->parentWidget(), w.m_dialog);
        w.m_drawing->SelectTool(7);
    }
    EXPECT_FALSE(watch.isNull());
    EXPECT_EQ(owned->parentWidget(), nullptr);
    delete owned;
}
