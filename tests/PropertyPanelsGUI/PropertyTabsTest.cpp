// The properties bar and the property tabs window follow the selection of the current cell: each kind of
// selected object gives its page in the bar and its set of tabs in the window, a repeated selection of the
// same kind changes nothing, and detaching the document shows the blank page.
#include "AS_CellIteratorObservable.h"
#include "AS_CompositionOrder.h"
#include "AS_DopeSheetLevelObjFactory.h"
#include "AS_EffectLevel.h"
#include "CDopeSheetObj.h"
#include "CM_PaletteList.h"
#include "CPenStyleEditorDlg.h"
#include "CPropertyBar.h"
#include "CPropertyTabsWindow.h"
#include "FX_Effects.h"
#include "PanelTestSupport.h"
#include "RM_CoreResource.h"

#include <QDir>
#include <QFile>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace
{
using Labels = std::vector<QString>;

// A project with one scene holding one level of every kind the panels tell apart.
class Selection
{
public:
    Selection() : m_document({"Pen 1"})
    {
        CAnimationSetObj& project = m_document.m_project;
        m_scene = new CDopeSheetObj();
        AS_DopeSheetId const id = project.GetNextDopeSheetId();
        m_scene->Initialize(id, UT_String("Scene"), project.GetMainPaletteList());
        project.AddDopeSheet(m_scene, -1);
        project.GetMainPaletteList()->AddNewScene(id);
        project.SetCurrentDopeSheet(m_scene, CAnimationSetObj::eScene);
    }
    ~Selection() { AS_GlobalCellIteratorObservable.Initialize(nullptr, nullptr); }

    AS_DopeSheetLevelObj* Add(AS_DopeSheetLevelType::LevelTypes type, FX_Base* effect = nullptr)
    {
        AS_DopeSheetLevelObj* level =
            type == AS_DopeSheetLevelType::eEffect
                ? AS_EffectLevel::BuildLevel(UT_String("Effect"), m_scene->GetNextLevelId(), effect)
                : AS_DopeSheetLevelObjFactory::_instance.CreateLevel(
                      AS_DopeSheetLevelType(type), UT_String("Level"), m_scene->GetNextLevelId());
        if (!level)
            return nullptr;
        m_scene->AddLevel(level, false);
        AS_SPCompositionOrder* order = m_scene->GetSPCompositionOrder();
        if (order->GetIdxFromLevelId(level->GetLevelId()) < 0)
            order->AddLevel(level->GetLevelId(), true);
        return level;
    }

    // Selects the level (its first motion-path point when asked) and tells the observers.
    void Select(AS_DopeSheetLevelObj const* level, bool point = false)
    {
        AS_GlobalCellIteratorObservable.Initialize(m_scene, m_scene->GetSPCompositionOrder());
        if (point)
            AS_GlobalCellIteratorObservable.SelectSplinePoint(level, 0);
        else
            AS_GlobalCellIteratorObservable.SetSelection(level);
        AS_CellIteratorObserverData data(AS_CellIteratorObserverData::eSelectionChanged);
        AS_GlobalCellIteratorObservable.UpdateAllObserver(nullptr, data);
    }

    panel_test::ProjectDocument m_document;
    CDopeSheetObj* m_scene = nullptr;
};

Labels TabLabels(QTabWidget const& tabs)
{
    Labels labels;
    for (int i = 0; i < tabs.count(); ++i)
        labels.push_back(tabs.tabText(i));
    return labels;
}

struct Case
{
    char const* name;
    AS_DopeSheetLevelType::LevelTypes type;
    int effect; // 0 none, 1 drop shadow, 2 colour transform, 3 another effect
    bool point;
    int group;
    Labels tabs;
    int panel;
};

FX_Base* MakeEffect(int effect)
{
    switch (effect)
    {
    case 1:
        return new FX_DropShadow();
    case 2:
        return new FX_ColorTransform();
    case 3:
        return new FX_ClipEffect();
    default:
        return nullptr;
    }
}

std::vector<Case> const& Cases()
{
    using T = AS_DopeSheetLevelType;
    QString const pen = QStringLiteral("Pen");
    QString const palette = QStringLiteral("Colour Palette");
    static std::vector<Case> const cases = {
        {"bitmap", T::eBitmapDrawing, 0, false, 2, {"Image", "Cells", pen, palette}, 1},
        {"vector", T::eVectorDrawing, 0, false, 1, {"Drawing", "Cells", "Text", pen, palette}, 1},
        {"vector point", T::eVectorDrawing, 0, true, 5, {"Motion Point", pen, palette}, 4},
        {"peg", T::ePeg, 0, false, 3, {"Peg", pen, palette}, 2},
        {"peg point", T::ePeg, 0, true, 5, {"Motion Point", pen, palette}, 4},
        {"camera", T::eCamera, 0, false, 4, {"Camera", pen, palette}, 3},
        {"sound", T::eSound, 0, false, 6, {pen, palette}, 0},
        {"media link", T::eMedia, 0, false, 7, {"Media", pen, palette}, 1},
        {"drop shadow", T::eEffect, 1, false, 9, {"Drop Shadow", pen, palette}, 6},
        {"colour transform", T::eEffect, 2, false, 10, {"Colour Transform", pen, palette}, 5},
        {"other effect", T::eEffect, 3, false, 8, {pen, palette}, 0},
        {"skeleton", T::eSkeleton, 0, false, 13, {"Skeleton", pen, palette}, 8},
        // The window keeps a skeleton's tabs for its motion point; the bar inside shows the point's page.
        {"skeleton point", T::eSkeleton, 0, true, 13, {"Skeleton", pen, palette}, 4},
        {"bone", T::eBone, 0, false, 12, {"Bone", pen, palette}, 7},
        {"parameter group", T::eParamGroup, 0, false, 11, {QString()}, 0},
    };
    return cases;
}

// A resource folder whose page forms are plain widgets named after their page, so the bar can show them.
class PageForms
{
public:
    PageForms()
    {
        QDir(m_dir.path()).mkpath("forms");
        for (char const* name :
             {"ElementTabDlgForm", "PegTabDlgForm", "CameraTabDlgForm", "SplineTabDlgForm",
              "ColorTransformForm", "FXUI_DropShadow", "BoneTabDlgForm", "SkeletonTabDlgForm"})
        {
            QFile form(m_dir.path() + "/forms/" + name + ".ui");
            EXPECT_TRUE(form.open(QIODevice::WriteOnly));
            form.write(QStringLiteral("<ui version=\"4.0\"><widget class=\"QWidget\" name=\"%1\"/></ui>")
                           .arg(QLatin1String(name))
                           .toUtf8());
        }
        RM_CoreResource::SetResourceFolder(UT_String(m_dir.path()));
    }
    ~PageForms() { RM_CoreResource::SetResourceFolder(UT_String(panel_test::ResourceFolder())); }

private:
    QTemporaryDir m_dir;
};

QString ShownPage(CPropertyBar const& bar)
{
    QWidget const* page = bar.GetStack()->currentWidget();
    return page == bar.GetBlankPage() ? QStringLiteral("blank") : page->objectName();
}

char const* const kPageNames[9] = {"blank",
                                   "ElementTabDlgForm",
                                   "PegTabDlgForm",
                                   "CameraTabDlgForm",
                                   "SplineTabDlgForm",
                                   "ColorTransformForm",
                                   "FXUI_DropShadow",
                                   "BoneTabDlgForm",
                                   "SkeletonTabDlgForm"};
} // namespace

TEST(PropertyTabs, EachSelectionGivesItsTabsWithTheFirstCurrent)
{
    panel_test::PanelFixture fixture;
    CPropertyTabsWindow window(nullptr, "propertytabs");
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Properties"));
    EXPECT_TRUE(window.windowFlags().testFlag(Qt::Tool));
    // It starts on the drawing tabs although nothing is selected yet.
    EXPECT_EQ(window.GetDisplayedGroup(), 1);
    EXPECT_EQ(window.GetSelectionGroup(), 0);
    EXPECT_EQ(TabLabels(*window.GetTabWidget()),
              (Labels{"Drawing", "Cells", "Text", "Pen", "Colour Palette"}));
    EXPECT_EQ(window.GetTabWidget()->widget(0), window.GetPropertyBar());
    EXPECT_EQ(window.GetTabWidget()->widget(3), window.GetPenPage());
    // The pen and text pages come from their forms.
    EXPECT_NE(qobject_cast<CPenStyleEditorDlg*>(window.GetPenPage()), nullptr);
    EXPECT_NE(window.GetPenPage()->objectName(), QStringLiteral("dummypenstyle"));
    EXPECT_NE(window.GetCellsPage()->findChild<QWidget*>("slider"), nullptr);
    EXPECT_NE(window.GetTextPage()->findChild<QWidget*>("m_fontCombo"), nullptr);

    Selection selection;
    window.SetWorkingDoc(&selection.m_document);
    for (Case const& c : Cases())
    {
        AS_DopeSheetLevelObj* level = selection.Add(c.type, MakeEffect(c.effect));
        ASSERT_NE(level, nullptr) << c.name;
        selection.Select(level, c.point);
        EXPECT_EQ(window.GetSelectionGroup(), c.group) << c.name;
        EXPECT_EQ(TabLabels(*window.GetTabWidget()), c.tabs) << c.name;
        EXPECT_EQ(window.GetTabWidget()->currentIndex(), 0) << c.name;
    }
    window.SetWorkingDoc(nullptr);
}

TEST(PropertyTabs, TheSameKindTwiceKeepsTheTabsAndTheCurrentTab)
{
    panel_test::PanelFixture fixture;
    CPropertyTabsWindow window(nullptr, "propertytabs");
    Selection selection;
    window.SetWorkingDoc(&selection.m_document);
    AS_DopeSheetLevelObj* first = selection.Add(AS_DopeSheetLevelType::eBitmapDrawing);
    AS_DopeSheetLevelObj* second = selection.Add(AS_DopeSheetLevelType::eBitmapDrawing);
    AS_DopeSheetLevelObj* peg = selection.Add(AS_DopeSheetLevelType::ePeg);
    selection.Select(first);
    QTabWidget& tabs = *window.GetTabWidget();
    tabs.setCurrentIndex(2);
    selection.Select(second);
    EXPECT_EQ(tabs.currentIndex(), 2);
    EXPECT_EQ(TabLabels(tabs), (Labels{"Image", "Cells", "Pen", "Colour Palette"}));
    // Another kind goes back to the first tab.
    selection.Select(peg);
    EXPECT_EQ(tabs.currentIndex(), 0);
    EXPECT_EQ(TabLabels(tabs), (Labels{"Peg", "Pen", "Colour Palette"}));

    // Detaching the document shows one blank tab.
    window.SetWorkingDoc(nullptr);
    EXPECT_EQ(TabLabels(tabs), (Labels{QString()}));
    EXPECT_EQ(tabs.widget(0), window.GetBlankPage());
    EXPECT_EQ(window.GetBlankPage()->minimumSize(), QSize(128, 200));
}

TEST(PropertyBar, EachSelectionShowsItsPage)
{
    panel_test::PanelFixture fixture;
    PageForms forms;
    CPropertyBar bar(nullptr, "propertybar");
    EXPECT_EQ(bar.GetDisplayedPanel(), 1);
    EXPECT_EQ(ShownPage(bar), QStringLiteral("ElementTabDlgForm"));

    Selection selection;
    bar.Initialize(&selection.m_document);
    for (Case const& c : Cases())
    {
        AS_DopeSheetLevelObj* level = selection.Add(c.type, MakeEffect(c.effect));
        ASSERT_NE(level, nullptr) << c.name;
        selection.Select(level, c.point);
        EXPECT_EQ(bar.GetDisplayedPanel(), c.panel) << c.name;
        EXPECT_EQ(ShownPage(bar), QLatin1String(kPageNames[c.panel])) << c.name;
    }

    // Detaching shows the blank page.
    AS_DopeSheetLevelObj* drawing = selection.Add(AS_DopeSheetLevelType::eVectorDrawing);
    selection.Select(drawing);
    EXPECT_EQ(ShownPage(bar), QStringLiteral("ElementTabDlgForm"));
    bar.Initialize(nullptr);
    EXPECT_EQ(bar.GetDisplayedPanel(), 0);
    EXPECT_EQ(ShownPage(bar), QStringLiteral("blank"));
}

TEST(PropertyBar, EffectPagesNeedTheirEffectAndMissingFormsShowTheBlankPage)
{
    panel_test::PanelFixture fixture;
    // The page forms name classes of a panel library above this one, which this test does not register: every
    // page is the blank page.
    {
        CPropertyBar bar(nullptr, "propertybar");
        EXPECT_EQ(bar.GetPage(CPropertyBar::eElementPanel), nullptr);
        EXPECT_EQ(ShownPage(bar), QStringLiteral("blank"));
    }

    PageForms forms;
    CPropertyBar bar(nullptr, "propertybar");
    Selection selection;
    AS_DopeSheetLevelObj* shadow = selection.Add(AS_DopeSheetLevelType::eEffect, new FX_DropShadow());
    selection.Select(shadow);
    ASSERT_EQ(ShownPage(bar), QStringLiteral("FXUI_DropShadow"));
    // Asked for the colour-transform page while a drop shadow is current: the blank page.
    bar.DisplayPanel(CPropertyBar::eColorTransformPanel);
    EXPECT_EQ(ShownPage(bar), QStringLiteral("blank"));
    // Without a current level the page shown stays; only the displayed type changes.
    bar.DisplayPanel(CPropertyBar::eElementPanel);
    AS_GlobalCellIteratorObservable.Initialize(nullptr, nullptr);
    bar.DisplayPanel(CPropertyBar::eDropShadowPanel);
    EXPECT_EQ(bar.GetDisplayedPanel(), CPropertyBar::eDropShadowPanel);
    EXPECT_EQ(ShownPage(bar), QStringLiteral("ElementTabDlgForm"));
    // Values above 8 show the blank page.
    bar.DisplayPanel(12);
    EXPECT_EQ(ShownPage(bar), QStringLiteral("blank"));
}
