// The colour-transform and drop-shadow panels loaded from their forms over a scene with one effect level of
// each kind: typed values, slider drags, key frames, range checks and the undo steps they leave.

#include "AS_CellIteratorObservable.h"
#include "AS_CompositionOrder.h"
#include "AS_EffectLevel.h"
#include "CDopeSheetObj.h"
#include "CInterpolation.h"
#include "CM_PaletteList.h"
#include "ColorTestSupport.h"
#include "FXUI_ColorTransform.h"
#include "FXUI_DropShadow.h"
#include "FX_Effects.h"
#include "UI_ColorLabel.h"
#include "UT_UndoRedoManager.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QFocusEvent>
#include <QLineEdit>
#include <QSlider>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace EffectPanelsTest
{
class EffectScene : public ::testing::Test
{
protected:
    EffectScene()
    {
        CAnimationSetObj& project = m_doc.m_project;
        m_scene = new CDopeSheetObj();
        AS_DopeSheetId const id = project.GetNextDopeSheetId();
        m_scene->Initialize(id, UT_String("Scene"), project.GetMainPaletteList());
        project.AddDopeSheet(m_scene, -1);
        project.GetMainPaletteList()->AddNewScene(id);
        project.SetCurrentDopeSheet(m_scene, CAnimationSetObj::eScene);
        m_transform = AddEffect("CT", FX_Factory::eColorTransform);
        m_shadow = AddEffect("DS", FX_Factory::eDropShadow);
        AS_GlobalCellIteratorObservable.Initialize(m_scene, m_scene->GetSPCompositionOrder());
    }
    ~EffectScene() override { AS_GlobalCellIteratorObservable.Initialize(nullptr, nullptr); }

    AS_EffectLevel* AddEffect(char const* name, int type)
    {
        auto* level = static_cast<AS_EffectLevel*>(AS_EffectLevel::BuildLevel(
            UT_String(name), m_scene->GetNextLevelId(), FX_Factory::GetInstance().BuildEffect(type)));
        m_scene->AddLevel(level, false);
        AS_SPCompositionOrder* order = m_scene->GetSPCompositionOrder();
        if (order->GetIdxFromLevelId(level->GetLevelId()) < 0)
            order->AddLevel(level->GetLevelId(), true);
        return level;
    }

    void Select(AS_EffectLevel* level, int frame)
    {
        AS_SPCompositionOrder* order = m_scene->GetSPCompositionOrder();
        AS_GlobalCellIteratorObservable.SetSelection(level);
        AS_GlobalCellIteratorObservable.SetCurrentPos(
            frame, order->GetVisIdxFromLevelId(AS_GlobalCellIteratorObservable.GetSelectionGroup(),
                                               level->GetLevelId()));
    }

    template <class Panel> std::unique_ptr<Panel> Load(char const* form)
    {
        std::unique_ptr<Panel> panel(qobject_cast<Panel*>(color_test::LoadForm(form)));
        if (panel)
        {
            panel->Initialize(&m_doc);
            panel->show();
        }
        return panel;
    }

    FX_ColorTransform& Transform() { return *dynamic_cast<FX_ColorTransform*>(m_transform->GetEffect()); }
    FX_DropShadow& Shadow() { return *dynamic_cast<FX_DropShadow*>(m_shadow->GetEffect()); }
    UT_UndoRedoManager& Undo() { return *m_doc.m_project.GetUndoRedoManager(); }

    // The user types into a field and leaves it.
    static void Type(QWidget& panel, char const* field, QString const& text)
    {
        auto* edit = panel.findChild<QLineEdit*>(QLatin1String(field));
        ASSERT_NE(edit, nullptr) << field;
        edit->setText(text);
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(edit, &out);
    }

    static QString Text(QWidget& panel, char const* field)
    {
        auto* edit = panel.findChild<QLineEdit*>(QLatin1String(field));
        return edit ? edit->text() : QStringLiteral("<none>");
    }

    // A drag of the slider from one position to another, released there.
    static void Drag(QSlider& slider, std::vector<int> const& positions)
    {
        slider.setSliderDown(true);
        for (int p : positions)
            slider.setSliderPosition(p);
        slider.setSliderDown(false);
    }

    color_test::ColorFixture m_fixture;
    color_test::ProjectDocument m_doc;
    CDopeSheetObj* m_scene = nullptr;
    AS_EffectLevel* m_transform = nullptr;
    AS_EffectLevel* m_shadow = nullptr;
};
} // namespace EffectPanelsTest

using namespace EffectPanelsTest;

TEST_F(EffectScene, TypedMultiplierAtAKeyFrameIsOneCommandAndAnUnchangedFieldNone)
{
    auto panel = Load<FXUI_ColorTransform>("forms/ColorTransformForm.ui");
    ASSERT_NE(panel, nullptr);
    Select(m_transform, 0);
    panel->Refresh();
    EXPECT_EQ(Text(*panel, "multRedEdit"), QStringLiteral("1"));
    EXPECT_EQ(Text(*panel, "addBlueEdit"), QStringLiteral("0"));

    Type(*panel, "multRedEdit", QStringLiteral("1.5"));
    EXPECT_EQ(Undo().GetUndoCount(), 1u);
    EXPECT_EQ(Undo().GetUndoLabel().ToQString(), QStringLiteral("Change Colour Transform"));
    EXPECT_DOUBLE_EQ(Transform().GetFunction(FX_ColorTransform::eRedMultiplier)->ValueAt(0), 1.5);
    EXPECT_EQ(Text(*panel, "multRedEdit"), QStringLiteral("1.5"));

    // Leaving it again, or with a change under 0.001, runs nothing.
    Type(*panel, "multRedEdit", QStringLiteral("1.5"));
    Type(*panel, "multRedEdit", QStringLiteral("1.5004"));
    EXPECT_EQ(Undo().GetUndoCount(), 1u);

    Type(*panel, "addGreenEdit", QStringLiteral("-12"));
    EXPECT_EQ(Undo().GetUndoCount(), 2u);
    EXPECT_DOUBLE_EQ(Transform().GetFunction(FX_ColorTransform::eGreenOffset)->ValueAt(0), -12.0);
    EXPECT_EQ(Text(*panel, "addGreenEdit"), QStringLiteral("-12"));

    Undo().Undo();
    Undo().Undo();
    EXPECT_DOUBLE_EQ(Transform().GetFunction(FX_ColorTransform::eRedMultiplier)->ValueAt(0), 1.0);
    EXPECT_DOUBLE_EQ(Transform().GetFunction(FX_ColorTransform::eGreenOffset)->ValueAt(0), 0.0);
    EXPECT_TRUE(m_fixture.m_messages.m_messages.empty());
}

TEST_F(EffectScene, EachChannelIsCheckedAgainstItsOwnRange)
{
    auto panel = Load<FXUI_ColorTransform>("forms/ColorTransformForm.ui");
    ASSERT_NE(panel, nullptr);
    Select(m_transform, 0);
    panel->Refresh();
    struct Case
    {
        char const* field;
        char const* text;
        char const* message;
    };
    for (Case const& c : {
             Case{"multRedEdit", "2.5", "The maximum value is 2.00.\n[E1079]"},
             Case{"multAlphaEdit", "-0.5", "The minimum value is 0.00.\n[E1078]"},
             Case{"addRedEdit", "300", "The maximum value is 255.00.\n[E1079]"},
             Case{"addAlphaEdit", "-300", "The minimum value is -255.00.\n[E1078]"},
         })
    {
        m_fixture.m_messages.m_messages.clear();
        Type(*panel, c.field, QLatin1String(c.text));
        ASSERT_EQ(m_fixture.m_messages.m_messages.size(), 1u) << c.field;
        EXPECT_EQ(m_fixture.m_messages.m_messages[0], QLatin1String(c.message));
        EXPECT_EQ(Undo().GetUndoCount(), 0u) << c.field;
    }
    // The refused field shows the effect's value again.
    EXPECT_EQ(Text(*panel, "multRedEdit"), QStringLiteral("1"));
    EXPECT_EQ(Text(*panel, "addAlphaEdit"), QStringLiteral("0"));

    m_fixture.m_messages.m_messages.clear();
    EXPECT_FALSE(FXUI_ColorTransform::IsValidEntry(-300, -255, 255));
    EXPECT_TRUE(FXUI_ColorTransform::IsValidEntry(255, -255, 255));
    EXPECT_TRUE(FXUI_ColorTransform::IsValidEntry(-255, -255, 255));
    ASSERT_EQ(m_fixture.m_messages.m_messages.size(), 1u);
    EXPECT_EQ(m_fixture.m_messages.m_messages[0], QStringLiteral("The minimum value is -255.00.\n[E1078]"));
}

TEST_F(EffectScene, SliderDragRunsOneCommandOnRelease)
{
    auto panel = Load<FXUI_ColorTransform>("forms/ColorTransformForm.ui");
    ASSERT_NE(panel, nullptr);
    Select(m_transform, 19);
    panel->Refresh();
    auto* slider = panel->findChild<QSlider*>(QStringLiteral("multRedSlider"));
    ASSERT_NE(slider, nullptr);
    EXPECT_EQ(slider->value(), 500);
    slider->setSliderDown(true);
    slider->setSliderPosition(200);
    slider->setSliderPosition(400);
    EXPECT_EQ(Text(*panel, "multRedEdit"), QStringLiteral("0.8")) << "the field follows the slider";
    slider->setSliderPosition(600);
    EXPECT_EQ(Undo().GetUndoCount(), 0u);
    slider->setSliderDown(false);
    EXPECT_EQ(Undo().GetUndoCount(), 1u);
    EXPECT_NEAR(Transform().GetFunction(FX_ColorTransform::eRedMultiplier)->ValueAt(19), 1.2, 1e-9);
    EXPECT_EQ(Text(*panel, "multRedEdit"), QStringLiteral("1.2"));
}

TEST_F(EffectScene, KeyFrameButtonsFollowTheFrame)
{
    auto panel = Load<FXUI_ColorTransform>("forms/ColorTransformForm.ui");
    ASSERT_NE(panel, nullptr);
    auto* add = panel->findChild<QAbstractButton*>(QStringLiteral("addPoint"));
    auto* remove = panel->findChild<QAbstractButton*>(QStringLiteral("removePoint"));
    auto* field = panel->findChild<QLineEdit*>(QStringLiteral("multBlueEdit"));
    ASSERT_TRUE(add && remove && field);
    struct Case
    {
        int frame;
        bool add;
        bool remove;
        bool fields;
    };
    auto check = [&](Case const& c)
    {
        Select(m_transform, c.frame);
        panel->Refresh();
        EXPECT_EQ(add->isEnabled(), c.add) << c.frame;
        EXPECT_EQ(remove->isEnabled(), c.remove) << c.frame;
        EXPECT_EQ(field->isEnabled(), c.fields) << c.frame;
    };
    check({0, false, false, true});
    check({19, false, false, true});
    check({7, true, false, false});

    add->click();
    EXPECT_EQ(Undo().GetUndoLabel().ToQString(), QStringLiteral("Add CT KeyFrame"));
    check({7, false, true, true});
    // A value typed at the new key frame, and none at a frame without a key.
    Type(*panel, "multBlueEdit", QStringLiteral("0.333"));
    EXPECT_EQ(Text(*panel, "multBlueEdit"), QStringLiteral("0.33"));
    remove->click();
    EXPECT_EQ(Undo().GetUndoLabel().ToQString(), QStringLiteral("Remove CT KeyFrame"));
    check({7, true, false, false});
    std::size_t const steps = Undo().GetUndoCount();
    Type(*panel, "multBlueEdit", QStringLiteral("0.5"));
    EXPECT_EQ(Undo().GetUndoCount(), steps);
}

TEST_F(EffectScene, FlattenBoxSetsTheEffectWithoutAnUndoStep)
{
    auto panel = Load<FXUI_ColorTransform>("forms/ColorTransformForm.ui");
    ASSERT_NE(panel, nullptr);
    Select(m_transform, 0);
    panel->Refresh();
    auto* flatten = panel->findChild<QCheckBox*>(QStringLiteral("flattenCB"));
    ASSERT_NE(flatten, nullptr);
    flatten->click();
    EXPECT_TRUE(Transform().GetFlag());
    EXPECT_EQ(Undo().GetUndoCount(), 0u);
}

TEST_F(EffectScene, DropShadowFieldsAreLimitedAndWholeAlphaChangesOnly)
{
    auto panel = Load<FXUI_DropShadow>("forms/FXUI_DropShadow.ui");
    ASSERT_NE(panel, nullptr);
    Select(m_shadow, 0);
    panel->Refresh();
    EXPECT_EQ(Text(*panel, "_alphaLineEdit"), QStringLiteral("127"));
    EXPECT_EQ(Text(*panel, "_xAxisXLE"), QStringLiteral("1"));

    Type(*panel, "_xAxisXLE", QStringLiteral("12000"));
    EXPECT_DOUBLE_EQ(Shadow().m_u.x, 9999.0);
    EXPECT_EQ(Undo().GetUndoLabel().ToQString(), QStringLiteral("Change Drop Shadow"));
    Type(*panel, "_alphaLineEdit", QStringLiteral("300"));
    EXPECT_FLOAT_EQ(Shadow().m_alpha, 1.0f);
    Type(*panel, "_alphaLineEdit", QStringLiteral("-5"));
    EXPECT_FLOAT_EQ(Shadow().m_alpha, 0.0f);
    Type(*panel, "_alphaLineEdit", QStringLiteral("128"));
    std::size_t const steps = Undo().GetUndoCount();
    EXPECT_EQ(steps, 4u);
    Type(*panel, "_alphaLineEdit", QStringLiteral("128.4"));
    EXPECT_EQ(Undo().GetUndoCount(), steps);
}

TEST_F(EffectScene, DropShadowSliderColourHideAndReset)
{
    auto panel = Load<FXUI_DropShadow>("forms/FXUI_DropShadow.ui");
    ASSERT_NE(panel, nullptr);
    Select(m_shadow, 0);
    panel->Refresh();
    auto* slider = panel->findChild<QSlider*>(QStringLiteral("_alphaSlider"));
    ASSERT_NE(slider, nullptr);
    slider->setSliderDown(true);
    slider->setSliderPosition(100);
    slider->setSliderPosition(180);
    EXPECT_EQ(Text(*panel, "_alphaLineEdit"), QStringLiteral("180"));
    EXPECT_EQ(Undo().GetUndoCount(), 0u);
    slider->setSliderDown(false);
    EXPECT_EQ(Undo().GetUndoCount(), 1u);
    EXPECT_NEAR(Shadow().m_alpha, 180.0 / 255.0, 1e-6);

    auto* hide = panel->findChild<QCheckBox*>(QStringLiteral("_hideElements"));
    ASSERT_NE(hide, nullptr);
    hide->click();
    EXPECT_TRUE(Shadow().m_flagB);
    auto* label = panel->findChild<UI_ColorLabel*>(QStringLiteral("_colorLabel"));
    ASSERT_NE(label, nullptr);
    emit label->ColorChanged(QColor(10, 20, 30));
    EXPECT_EQ(Shadow().m_colour, 0x1E140Au);

    Shadow().m_u = {3.0, 4.0};
    Shadow().m_p = {7.0, 8.0};
    Shadow().m_alpha = 0.5f;
    auto* reset = panel->findChild<QAbstractButton*>(QStringLiteral("_resetB"));
    ASSERT_NE(reset, nullptr);
    QTest::mousePress(reset, Qt::LeftButton);
    QTest::mouseRelease(reset, Qt::LeftButton);
    EXPECT_DOUBLE_EQ(Shadow().m_u.x, 1.0);
    EXPECT_DOUBLE_EQ(Shadow().m_u.y, 0.0);
    EXPECT_DOUBLE_EQ(Shadow().m_v.x, 1.0);
    EXPECT_DOUBLE_EQ(Shadow().m_v.y, 1.0);
    EXPECT_DOUBLE_EQ(Shadow().m_p.x, 0.0);
    EXPECT_NEAR(Shadow().m_alpha, 127.0 / 255.0, 1e-6);
    EXPECT_EQ(Shadow().m_colour, 0x1E140Au);
    EXPECT_TRUE(Shadow().m_flagB);
}

TEST_F(EffectScene, EffectPanelsLookAsTheirReferences)
{
    auto transform = Load<FXUI_ColorTransform>("forms/ColorTransformForm.ui");
    auto shadow = Load<FXUI_DropShadow>("forms/FXUI_DropShadow.ui");
    ASSERT_TRUE(transform && shadow);
    Select(m_transform, 0);
    transform->Refresh();
    Select(m_shadow, 0);
    shadow->Refresh();
    transform->resize(320, 190);
    shadow->resize(260, 230);
    EXPECT_TRUE(
        color_test::MatchesReference(transform->grab().toImage(), "colour-transform-panel.png", 16, 0.03));
    EXPECT_TRUE(color_test::MatchesReference(shadow->grab().toImage(), "drop-shadow-panel.png", 16, 0.03));
}
