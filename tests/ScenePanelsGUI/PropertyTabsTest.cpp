// The peg, camera, element, bone and skeleton pages loaded from their forms over a small scene: what a typed
// field commits (one undoable command with the command's label and value) and what it must not commit, one
// table of cases; then what each page shows and enables, and its switches.

#include "AS_BaseLevelElement.h"
#include "AS_BoneLevelObj.h"
#include "AS_CameraLevelObj.h"
#include "AS_CompositionOrder.h"
#include "AS_PegLevelObj.h"
#include "AS_SkeletonLevelObj.h"
#include "CBoneTabDlg.h"
#include "CCameraTabDlg.h"
#include "CDopeSheetObj.h"
#include "CElementTabDlg.h"
#include "CPegTabDlg.h"
#include "CSkeletonTabDlg.h"
#include "PR_Preferences.h"
#include "ScenePanelsTestSupport.h"
#include "UT_UndoRedoManager.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <functional>
#include <memory>
#include <optional>

namespace PropertyTabsTest
{
using namespace scene_panels_test;

class PropertyTabs : public SceneFixture
{
protected:
    // The page of the form, attached to the document, shown, with the level current.
    std::unique_ptr<GUT_PropertyPanel> Page(char const* form, AS_DopeSheetLevelObj* level)
    {
        std::unique_ptr<GUT_PropertyPanel> page(qobject_cast<GUT_PropertyPanel*>(LoadForm(form)));
        if (!page)
            return page;
        page->Initialize(&m_doc);
        page->show();
        Select(level);
        return page;
    }
    static QLineEdit* Edit(QWidget* page, char const* name)
    {
        return page->findChild<QLineEdit*>(QLatin1String(name));
    }
};

enum class Tab
{
    ePeg,
    eCamera,
    eElement,
    eBone,
    eSkeleton
};

struct CommitCase
{
    char const* what;
    Tab tab;
    char const* field;
    // Typed text; null leaves the field as it shows.
    char const* typed;
    int angleUnit;
    int coordinateUnit;
    // Sets the model before the page shows it.
    std::function<void(SceneFixture&)> before;
    // The label of the one command expected, or null for none.
    char const* label;
    // What the model holds afterwards.
    std::function<double(SceneFixture&)> value;
    double expected;
};

// Gives the fixture's protected members to the table.
struct Access : PropertyTabs
{
    using PropertyTabs::Page;
    using SceneFixture::Undo;
    static AS_PegLevelObj* Peg(SceneFixture& f) { return static_cast<Access&>(f).m_peg; }
    static AS_CameraLevelObj* Camera(SceneFixture& f) { return static_cast<Access&>(f).m_camera; }
    static AS_BaseLevelElement* Element(SceneFixture& f) { return static_cast<Access&>(f).m_element; }
    static AS_BoneLevelObj* Bone(SceneFixture& f) { return static_cast<Access&>(f).m_bone; }
    static AS_SkeletonLevelObj* Skeleton(SceneFixture& f) { return static_cast<Access&>(f).m_skeleton; }
    void TestBody() override {}
};

AS_BoneLevelObj::AttributeData Resting(SceneFixture& f)
{
    AS_BoneLevelObj::AttributeData data;
    Access::Bone(f)->GetRestingData(data);
    return data;
}

std::vector<CommitCase> Cases()
{
    auto const none = [](SceneFixture&) {};
    auto const pegNS = [](SceneFixture& f) { return Access::Peg(f)->GetPegStaticScaleNS(); };
    auto const pegRotation = [](SceneFixture& f) { return Access::Peg(f)->GetPegStaticRotation(); };
    auto const cameraNS = [](SceneFixture& f) { return Access::Camera(f)->GetPositionNS(); };
    auto const elementNS = [](SceneFixture& f) { return Access::Element(f)->GetPegStaticScaleNS(); };
    return {
        {"a scale above the limit commits the limit", Tab::ePeg, "scaleNS", "12000", 0, 3, none, "Scale Peg",
         pegNS, 9999.0},
        {"an angle typed in radians commits degrees", Tab::ePeg, "rotation", "15", 1, 3, none, "Rotate Peg",
         pegRotation, 15.0 * 180.0 / 3.14159265358979},
        {"more decimals of the same value commit nothing", Tab::ePeg, "scaleNS", "1.2504", 0, 3,
         [](SceneFixture& f) { Access::Peg(f)->SetPegStaticScaleNS(1.25); }, nullptr, pegNS, 1.25},
        {"leaving an untouched rounded field commits nothing", Tab::ePeg, "rotation", nullptr, 0, 3,
         [](SceneFixture& f) { Access::Peg(f)->SetPegStaticRotation(12.3456); }, nullptr, pegRotation,
         12.3456},
        {"text that is not a finite number commits nothing", Tab::ePeg, "scaleNS", "inf", 0, 3, none, nullptr,
         pegNS, 1.0},
        {"a skew commits in degrees", Tab::ePeg, "skewing", "-20", 0, 3, none, "Shear Peg",
         [](SceneFixture& f) { return Access::Peg(f)->GetPegStaticSkewing(); }, -20.0},
        {"zero over a value near zero commits on the camera", Tab::eCamera, "offsetNS", "0", 0, 2,
         [](SceneFixture& f) { Access::Camera(f)->SetPositionNS(0.0004); }, "Move Camera", cameraNS, 0.0},
        {"a value near zero over zero commits nothing", Tab::eCamera, "offsetNS", "0.0004", 0, 2, none,
         nullptr, cameraNS, 0.0},
        {"an unknown unit keeps the camera where it is", Tab::eCamera, "offsetEW", "3 xx", 0, 2,
         [](SceneFixture& f) { Access::Camera(f)->SetPositionEW(5.0); }, nullptr,
         [](SceneFixture& f) { return Access::Camera(f)->GetPositionEW(); }, 5.0},
        {"a camera offset in field units commits world units", Tab::eCamera, "offsetEW", "1 W", 0, 3, none,
         "Move Camera", [](SceneFixture& f) { return Access::Camera(f)->GetPositionEW(); }, -5000.0 / 24.0},
        {"an element scale above the limit commits the limit", Tab::eElement, "scaleNS", "12000", 0, 3, none,
         "Scale", elementNS, 9999.0},
        {"an element scale already at the limit commits nothing", Tab::eElement, "scaleNS", "12000", 0, 3,
         [](SceneFixture& f) { Access::Element(f)->SetPegStaticScaleNS(9999.0); }, nullptr, elementNS,
         9999.0},
        {"zero over a value near zero commits nothing on the element", Tab::eElement, "rotation", "0", 0, 3,
         [](SceneFixture& f) { Access::Element(f)->SetPegStaticRotation(0.0004); }, nullptr,
         [](SceneFixture& f) { return Access::Element(f)->GetPegStaticRotation(); }, 0.0004},
        {"a bone's X carries its resting Y", Tab::eBone, "m_elemPositionX", "100", 0, 2,
         [](SceneFixture& f) { Access::Bone(f)->SetRestingPosY(37.0); }, "Move Bone",
         [](SceneFixture& f) { return Resting(f).m_positionX + 1000.0 * Resting(f).m_positionY; },
         100.0 + 37000.0},
        {"a bone's Y carries its resting X", Tab::eBone, "m_elemPositionY", "-8", 0, 2,
         [](SceneFixture& f) { Access::Bone(f)->SetRestingPosX(12.0); }, "Move Bone",
         [](SceneFixture& f) { return Resting(f).m_positionY + 1000.0 * Resting(f).m_positionX; },
         -8.0 + 12000.0},
        {"zero over a value near zero commits on the bone", Tab::eBone, "m_elemRotation", "0", 0, 3,
         [](SceneFixture& f) { Access::Bone(f)->SetRestingRotation(0.0004); }, "Rotate Bone",
         [](SceneFixture& f) { return Resting(f).m_rotation; }, 0.0},
        {"leaving a new bone's influence untouched commits nothing", Tab::eBone, "m_elemInfluenceWidth",
         nullptr, 0, 3, none, nullptr,
         [](SceneFixture& f) { return Access::Bone(f)->GetRestingInfluenceRadiusWidth(); }, 5000.0 / 24.0},
        {"the skeleton's rotation rotates it as a peg", Tab::eSkeleton, "rotation", "30", 0, 3, none,
         "Rotate Peg", [](SceneFixture& f) { return Access::Skeleton(f)->GetPegStaticRotation(); }, 30.0},
    };
}

TEST(PropertyTabsTable, TypedFieldsCommitOneCommandOrNone)
{
    char const* const forms[] = {"forms/PegTabDlgForm.ui", "forms/CameraTabDlgForm.ui",
                                 "forms/ElementTabDlgForm.ui", "forms/BoneTabDlgForm.ui",
                                 "forms/SkeletonTabDlgForm.ui"};
    for (CommitCase const& c : Cases())
    {
        SCOPED_TRACE(c.what);
        // Each case on a project of its own.
        Access fresh;
        PR_Preferences::GetInstance()->m_angleUnit = c.angleUnit;
        PR_Preferences::GetInstance()->m_coordinateUnit = c.coordinateUnit;
        c.before(fresh);
        AS_DopeSheetLevelObj* levels[] = {Access::Peg(fresh), Access::Camera(fresh), Access::Element(fresh),
                                          Access::Bone(fresh), Access::Skeleton(fresh)};
        std::size_t const tab = static_cast<std::size_t>(c.tab);
        std::unique_ptr<GUT_PropertyPanel> page = fresh.Page(forms[tab], levels[tab]);
        ASSERT_TRUE(page);
        auto* edit = page->findChild<QLineEdit*>(QLatin1String(c.field));
        ASSERT_NE(edit, nullptr);
        std::size_t const before = fresh.Undo().GetUndoCount();
        if (c.typed)
            Type(edit, QString::fromUtf8(c.typed));
        else
            Leave(edit);
        // Leaving after Return commits nothing more.
        Leave(edit);
        if (c.label)
        {
            EXPECT_EQ(fresh.Undo().GetUndoCount(), before + 1);
            EXPECT_EQ(fresh.Undo().GetUndoLabel().ToQString(), QString::fromUtf8(c.label));
        }
        else
            EXPECT_EQ(fresh.Undo().GetUndoCount(), before);
        EXPECT_NEAR(c.value(fresh), c.expected, 0.01);
    }
}

TEST_F(PropertyTabs, RetypedValueShowsTheStoredValueAgain)
{
    m_peg->SetPegStaticScaleNS(1.25);
    std::unique_ptr<GUT_PropertyPanel> page = Page("forms/PegTabDlgForm.ui", m_peg);
    ASSERT_TRUE(page);
    Type(Edit(page.get(), "scaleNS"), QStringLiteral("1.2504"));
    EXPECT_EQ(Edit(page.get(), "scaleNS")->text(), QStringLiteral("1.25 "));
}

TEST_F(PropertyTabs, PegPivotChoiceAlwaysRecordsAndShowsTheLoopState)
{
    std::unique_ptr<GUT_PropertyPanel> page = Page("forms/PegTabDlgForm.ui", m_peg);
    ASSERT_TRUE(page);
    auto* applies = page->findChild<QRadioButton*>(QStringLiteral("radioButton2"));
    auto* doesNot = page->findChild<QRadioButton*>(QStringLiteral("radioButton1"));
    ASSERT_TRUE(applies && doesNot);
    EXPECT_EQ(doesNot->isChecked(), !m_peg->GetPivotAppliesToScaling());
    QAbstractButton* checked = m_peg->GetPivotAppliesToScaling() ? applies : doesNot;
    std::size_t const before = Undo().GetUndoCount();
    checked->click();
    EXPECT_EQ(Undo().GetUndoCount(), before + 1);
    EXPECT_EQ(Undo().GetUndoLabel().ToQString(), QStringLiteral("Change Pivot Type"));
    EXPECT_EQ(page->findChild<QLabel*>(QStringLiteral("start"))->text(), QStringLiteral("1"));
    EXPECT_EQ(page->findChild<QLabel*>(QStringLiteral("looped"))->text(), QStringLiteral("Not Looped"));
}

TEST_F(PropertyTabs, KeepProportionsDisablesTheEastWestScale)
{
    std::unique_ptr<GUT_PropertyPanel> page = Page("forms/PegTabDlgForm.ui", m_peg);
    ASSERT_TRUE(page);
    page->findChild<QCheckBox*>(QStringLiteral("propScale"))->click();
    EXPECT_EQ(Undo().GetUndoLabel().ToQString(), QStringLiteral("Keep Proportions"));
    EXPECT_TRUE(m_peg->GetProportionalScaling());
    EXPECT_FALSE(Edit(page.get(), "scaleEW")->isEnabled());
}

TEST_F(PropertyTabs, CameraShowsResolutionAndFieldLetters)
{
    PR_Preferences::GetInstance()->m_coordinateUnit = 3;
    m_camera->SetPositionNS(-5000.0 / 12.0);
    m_camera->SetPositionEW(5000.0 / 24.0);
    std::unique_ptr<GUT_PropertyPanel> page = Page("forms/CameraTabDlgForm.ui", m_camera);
    ASSERT_TRUE(page);
    EXPECT_EQ(page->findChild<QLabel*>(QStringLiteral("resolution"))->text(), QStringLiteral("640 x 480"));
    EXPECT_TRUE(Edit(page.get(), "offsetNS")->text().contains(QLatin1Char('S')))
        << Edit(page.get(), "offsetNS")->text().toStdString();
    EXPECT_TRUE(Edit(page.get(), "offsetEW")->text().contains(QLatin1Char('E')))
        << Edit(page.get(), "offsetEW")->text().toStdString();
    EXPECT_TRUE(Edit(page.get(), "offsetFB")->text().contains(QLatin1Char('F')) ||
                Edit(page.get(), "offsetFB")->text().contains(QLatin1Char('B')))
        << Edit(page.get(), "offsetFB")->text().toStdString();
}

TEST_F(PropertyTabs, CameraUnknownUnitWarnsAndKeepsTheText)
{
    PR_Preferences::GetInstance()->m_coordinateUnit = 2;
    m_camera->SetPositionEW(5.0);
    std::unique_ptr<GUT_PropertyPanel> page = Page("forms/CameraTabDlgForm.ui", m_camera);
    ASSERT_TRUE(page);
    QString const shown = Edit(page.get(), "offsetEW")->text();
    Type(Edit(page.get(), "offsetEW"), QStringLiteral("3 xx"));
    ASSERT_FALSE(m_messages.m_messages.empty());
    EXPECT_TRUE(m_messages.m_messages.back().contains(QStringLiteral("[E1102]")));
    EXPECT_EQ(Edit(page.get(), "offsetEW")->text(), shown);
}

TEST_F(PropertyTabs, CameraModeRadioRunsOnlyOnAChange)
{
    std::unique_ptr<GUT_PropertyPanel> page = Page("forms/CameraTabDlgForm.ui", m_camera);
    ASSERT_TRUE(page);
    bool const wasStatic = m_camera->IsConstantFOV();
    auto* same = page->findChild<QRadioButton*>(wasStatic ? QStringLiteral("radioButton1")
                                                          : QStringLiteral("radioButton2"));
    auto* other = page->findChild<QRadioButton*>(wasStatic ? QStringLiteral("radioButton2")
                                                           : QStringLiteral("radioButton1"));
    std::size_t const before = Undo().GetUndoCount();
    same->click();
    EXPECT_EQ(Undo().GetUndoCount(), before);
    other->click();
    EXPECT_EQ(Undo().GetUndoCount(), before + 1);
    EXPECT_EQ(Undo().GetUndoLabel().ToQString(), QStringLiteral("Camera Mode"));
    EXPECT_EQ(m_camera->IsConstantFOV(), !wasStatic);
    EXPECT_EQ(Edit(page.get(), "staticFOV")->isEnabled(), !wasStatic);
}

TEST_F(PropertyTabs, ElementShowsFramesFromOneAndNoteLevelsAsAnnotations)
{
    std::unique_ptr<GUT_PropertyPanel> page = Page("forms/ElementTabDlgForm.ui", m_element);
    ASSERT_TRUE(page);
    EXPECT_EQ(m_element->FirstFrame(), 0);
    EXPECT_EQ(page->findChild<QLabel*>(QStringLiteral("elementStartFrame"))->text(), QStringLiteral("1"));
    EXPECT_EQ(page->findChild<QLabel*>(QStringLiteral("elementName"))->text(),
              m_element->GetDecoratedLevelName().ToQString());
    page->findChild<QComboBox*>(QStringLiteral("elementType"))->activated(2);
    EXPECT_EQ(Undo().GetUndoLabel().ToQString(), QStringLiteral("Change Element Type"));
    EXPECT_EQ(static_cast<int>(m_element->GetElementType()), 2);
}

TEST_F(PropertyTabs, BoneInfluenceChoiceAndItsDisplay)
{
    std::unique_ptr<GUT_PropertyPanel> page = Page("forms/BoneTabDlgForm.ui", m_bone);
    ASSERT_TRUE(page);
    EXPECT_EQ(Edit(page.get(), "m_elemInfluenceWidth")->text().trimmed(), QStringLiteral("1"));
    auto* influence = page->findChild<QComboBox*>(QStringLiteral("m_elemInfluence"));
    ASSERT_EQ(influence->count(), 2);
    EXPECT_EQ(influence->currentData().toInt(), static_cast<int>(m_bone->GetRestingInfluenceType()));
    for (auto const& [text, type] :
         {std::pair{"Infinite", GR_Deform::eInfinite}, std::pair{"Elliptical", GR_Deform::eElliptical},
          std::pair{"Infinite", GR_Deform::eInfinite}})
    {
        if (m_bone->GetRestingInfluenceType() == type)
            continue;
        std::size_t const before = Undo().GetUndoCount();
        influence->setCurrentIndex(influence->findText(QLatin1String(text)));
        EXPECT_EQ(Undo().GetUndoCount(), before + 1);
        EXPECT_EQ(Undo().GetUndoLabel().ToQString(), QStringLiteral("Bone Influence Type"));
        EXPECT_EQ(m_bone->GetRestingInfluenceType(), type);
    }
}

TEST_F(PropertyTabs, SkeletonAttributesStoreWhatTheBoxesSay)
{
    std::unique_ptr<GUT_PropertyPanel> page = Page("forms/SkeletonTabDlgForm.ui", m_skeleton);
    ASSERT_TRUE(page);
    auto* quality = page->findChild<QComboBox*>(QStringLiteral("m_vectorQuality"));
    quality->activated(quality->findText(QStringLiteral("Medium")));
    AS_SkeletonLevelObj::Attributes attributes;
    m_skeleton->GetRestingData(attributes);
    EXPECT_EQ(attributes.m_vectorQuality, 4);
    EXPECT_EQ(Undo().GetUndoLabel().ToQString(), QStringLiteral("Change Vector Quality"));
    auto* hideCurves = page->findChild<QCheckBox*>(QStringLiteral("m_hideCatmullCurves"));
    bool const hidden = attributes.m_pegCurvesHidden;
    EXPECT_EQ(hideCurves->isChecked(), hidden);
    hideCurves->click();
    m_skeleton->GetRestingData(attributes);
    EXPECT_EQ(attributes.m_pegCurvesHidden, !hidden);
    EXPECT_EQ(hideCurves->isChecked(), !hidden);
}

TEST_F(PropertyTabs, SkeletonPivotAndConstantZRecordOnASkeletonOnly)
{
    std::unique_ptr<GUT_PropertyPanel> page = Page("forms/SkeletonTabDlgForm.ui", m_skeleton);
    ASSERT_TRUE(page);
    auto* tab = qobject_cast<CSkeletonTabDlg*>(page.get());
    ASSERT_NE(tab, nullptr);
    bool const applies = m_skeleton->GetPivotAppliesToScaling();
    std::size_t const before = Undo().GetUndoCount();
    page->findChild<QRadioButton*>(applies ? QStringLiteral("radioButton2") : QStringLiteral("radioButton1"))
        ->click();
    EXPECT_EQ(Undo().GetUndoCount(), before + 1);
    EXPECT_EQ(Undo().GetUndoLabel().ToQString(), QStringLiteral("Change Pivot Type"));
    EXPECT_EQ(m_skeleton->GetPivotAppliesToScaling(), applies);
    page->findChild<QCheckBox*>(QStringLiteral("constantZ"))->click();
    EXPECT_EQ(Undo().GetUndoLabel().ToQString(), QStringLiteral("Peg Constant Z"));

    // A page that never showed a skeleton records nothing.
    std::unique_ptr<GUT_PropertyPanel> empty(
        qobject_cast<GUT_PropertyPanel*>(LoadForm("forms/SkeletonTabDlgForm.ui")));
    ASSERT_TRUE(empty);
    empty->Initialize(&m_doc);
    std::size_t const now = Undo().GetUndoCount();
    auto* lonely = qobject_cast<CSkeletonTabDlg*>(empty.get());
    lonely->OnTogglePivotAppliesToScaling(1);
    lonely->OnConstantZ();
    EXPECT_EQ(Undo().GetUndoCount(), now);
}
} // namespace PropertyTabsTest

namespace PropertyTabsTest
{
TEST_F(PropertyTabs, NoteLevelsReadAsAnnotations)
{
    AS_SPCompositionOrder* order = m_scene->GetSPCompositionOrder();
    order->SetNoteLevel(order->GetIdxFromLevelId(m_element->GetLevelId()), true);
    order->SetNoteLevel(order->GetIdxFromLevelId(m_bone->GetLevelId()), true);
    std::unique_ptr<GUT_PropertyPanel> element = Page("forms/ElementTabDlgForm.ui", m_element);
    ASSERT_TRUE(element);
    EXPECT_EQ(element->findChild<QLabel*>(QStringLiteral("elementName"))->text(),
              QStringLiteral("Annotation-") + m_element->GetDecoratedLevelName().ToQString());
    std::unique_ptr<GUT_PropertyPanel> bone = Page("forms/BoneTabDlgForm.ui", m_bone);
    ASSERT_TRUE(bone);
    EXPECT_EQ(bone->findChild<QLabel*>(QStringLiteral("m_elemName"))->text(),
              QStringLiteral("Annotation-") + m_bone->GetDecoratedLevelName().ToQString());
}

TEST_F(PropertyTabs, APivotLinkedParentDisablesThePlacementFields)
{
    m_peg->SetUseDrawingPivot(true);
    std::unique_ptr<GUT_PropertyPanel> page = Page("forms/ElementTabDlgForm.ui", m_element);
    ASSERT_TRUE(page);
    for (char const* name : {"offsetNS", "offsetEW", "offsetFB", "rotation", "skew", "scaleNS"})
        EXPECT_FALSE(Edit(page.get(), name)->isEnabled()) << name;
    for (char const* name : {"rotPivotNS", "rotPivotEW", "scalePivotNS", "scalePivotEW", "scaleEW"})
        EXPECT_TRUE(Edit(page.get(), name)->isEnabled()) << name;
    EXPECT_FALSE(page->findChild<QCheckBox*>(QStringLiteral("propScale"))->isEnabled());

    m_peg->SetUseDrawingPivot(false);
    Select(m_element);
    for (char const* name : {"offsetNS", "rotation", "scaleNS"})
        EXPECT_TRUE(Edit(page.get(), name)->isEnabled()) << name;
}
} // namespace PropertyTabsTest
