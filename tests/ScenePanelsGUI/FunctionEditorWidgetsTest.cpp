// The function editor's small widgets: the number cut, the value panels, the curve pickers, the reshape and
// projection controls and the tool bar, each driven as the user drives it.

#include "CCurvePickerDlg.h"
#include "CReshapeDlg.h"
#include "CValuesDlg.h"
#include "PL_Keyboard.h"

#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>
#include <memory>

namespace FunctionEditorWidgetsTest
{
class HeldKeys : public PL_KeyboardState
{
public:
    Qt::KeyboardModifiers CurrentModifiers() const override { return m_modifiers; }
    bool IsSpaceDown() const override { return false; }
    Qt::KeyboardModifiers m_modifiers = Qt::NoModifier;
};

class KeyboardFixture : public ::testing::Test
{
protected:
    KeyboardFixture() { PL_Keyboard::SetKeyboardState(&m_keys); }
    ~KeyboardFixture() override { PL_Keyboard::SetKeyboardState(nullptr); }
    HeldKeys m_keys;
};

TEST(DoubleRoundUp, CutsTowardZeroToItsDecimalsWithoutOverflow)
{
    DoubleRoundUp const four(nullptr, 4);
    struct Case
    {
        char const* in;
        char const* out;
    };
    for (Case const& c : {Case{"1.23456", "1.2345"}, Case{"-1.23456", "-1.2345"}, Case{"2", "2.0000"},
                          Case{"250000", "250000.0000"}, Case{"214748.36479", "214748.3647"},
                          Case{"999999.99999", "999999.9999"}, Case{"-0.00001", "0.0000"}})
    {
        QString text = QString::fromLatin1(c.in);
        four.roundDouble(text);
        EXPECT_EQ(text, QString::fromLatin1(c.out)) << c.in;
    }
    DoubleRoundUp const none(nullptr, -1);
    QString text = QStringLiteral("1.23456");
    none.roundDouble(text);
    EXPECT_EQ(text, QStringLiteral("1.23456"));
}

TEST(C1DValuesDlg, ShowsWholeNumbersPlainAndSeveralValuesAsDashes)
{
    C1DValuesDlg panel(nullptr);
    panel.SetField(C1DValuesDlg::eValue, 3.0, false);
    EXPECT_EQ(panel.GetLineEdit(C1DValuesDlg::eValue)->text(), QStringLiteral("3"));
    panel.SetField(C1DValuesDlg::eValue, 3.25, false);
    EXPECT_EQ(panel.GetLineEdit(C1DValuesDlg::eValue)->text(), QStringLiteral("3.2500"));
    panel.SetField(C1DValuesDlg::eFrame, 7.0, true);
    EXPECT_EQ(panel.GetLineEdit(C1DValuesDlg::eFrame)->text(), QStringLiteral("---"));
}

TEST(C1DValuesDlg, ReturnAlwaysSendsTheCutValueLeavingSendsOnlyAChange)
{
    C1DValuesDlg panel(nullptr);
    QSignalSpy spy(&panel, &C1DValuesDlg::ValuesChanged);
    panel.SetField(C1DValuesDlg::eValue, 2.0, false);
    panel.OnValueLostFocus();
    EXPECT_EQ(spy.count(), 0);
    panel.OnValueReturnPressed();
    ASSERT_EQ(spy.count(), 1);
    EXPECT_DOUBLE_EQ(spy.takeFirst().at(1).toDouble(), 2.0);
    panel.GetLineEdit(C1DValuesDlg::eValue)->setText(QStringLiteral("1.23456"));
    panel.OnValueLostFocus();
    ASSERT_EQ(spy.count(), 1);
    EXPECT_DOUBLE_EQ(spy.takeFirst().at(1).toDouble(), 1.2345);
    EXPECT_EQ(panel.GetLineEdit(C1DValuesDlg::eValue)->text(), QStringLiteral("1.2345"));
}

TEST(CValuesDlg, ReturnShowsAndSendsFourDecimalsCutNotRounded)
{
    CValuesDlg panel(nullptr);
    QSignalSpy spy(&panel, &CValuesDlg::ValuesChanged);
    QLineEdit* value = panel.GetLineEdit(CValuesDlg::eValue);
    value->setText(QStringLiteral("1.23456"));
    panel.OnValueReturnPressed();
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.at(0).at(0).value<CValuesDlg::enFields_t>(), CValuesDlg::eValue);
    EXPECT_DOUBLE_EQ(spy.at(0).at(1).toDouble(), 1.2345);
    EXPECT_EQ(value->text(), QStringLiteral("1.2345"));
    // Return sends even an unchanged number; leaving does not.
    panel.OnValueReturnPressed();
    EXPECT_EQ(spy.count(), 2);
    panel.OnValueLostFocus();
    EXPECT_EQ(spy.count(), 2);
}

TEST(CValuesDlg, EscapeRestoresEveryFieldIncludingUndefinedOnes)
{
    CValuesDlg panel(nullptr);
    panel.SetField(CValuesDlg::eFrame, 12.0, false);
    panel.SetField(CValuesDlg::eLeftAngle, 0.0, true);
    panel.GetLineEdit(CValuesDlg::eFrame)->setText(QStringLiteral("99"));
    panel.GetLineEdit(CValuesDlg::eLeftAngle)->setText(QStringLiteral("45"));
    QSignalSpy spy(&panel, &CValuesDlg::ValuesChanged);
    QTest::keyClick(&panel, Qt::Key_Escape);
    EXPECT_EQ(panel.GetLineEdit(CValuesDlg::eFrame)->text(), QStringLiteral("12"));
    EXPECT_EQ(panel.GetLineEdit(CValuesDlg::eLeftAngle)->text(), QStringLiteral("---"));
    // An undefined field reading as 0 with 0 remembered sends nothing when it loses the focus.
    panel.OnAngle1LostFocus();
    EXPECT_EQ(spy.count(), 0);
}

TEST(CValuesDlg, LaysItsGroupsOutInARowOrAColumn)
{
    CValuesDlg panel(nullptr);
    panel.setLayoutDirection(UI_MultipleDirectionWidgetInterface::eHorizontal);
    panel.adjustSize();
    QSize const row = panel.sizeHint();
    panel.setLayoutDirection(UI_MultipleDirectionWidgetInterface::eVertical);
    QSize const column = panel.sizeHint();
    EXPECT_GT(row.width(), column.width());
    EXPECT_LT(row.height(), column.height());
}

TEST(CCurvePickerDlg, OffersTheKindsOfEachSet)
{
    CCurvePickerDlg picker(nullptr, "picker");
    picker.EnableCurvePicker(true, CCurvePickerDlg::ePeg, false);
    EXPECT_EQ(picker.count(), 7);
    EXPECT_NE(picker.findText(QStringLiteral("Pivot path")), -1);
    EXPECT_EQ(picker.GetCurve(picker.currentIndex()), SPFunctionMotionPath);
    picker.EnableCurvePicker(true, CCurvePickerDlg::ePeg, true);
    EXPECT_EQ(picker.count(), 6);
    EXPECT_EQ(picker.findText(QStringLiteral("V-Scale")), -1);
    picker.EnableCurvePicker(true, CCurvePickerDlg::eElement, false);
    EXPECT_EQ(picker.findText(QStringLiteral("Pivot path")), -1);
    picker.EnableCurvePicker(true, CCurvePickerDlg::eBone, false);
    EXPECT_EQ(picker.count(), 4);
    EXPECT_EQ(picker.GetCurve(picker.currentIndex()), SPFunctionRotation);
    picker.EnableCurvePicker(false, 0, false);
    EXPECT_EQ(picker.count(), 1);
    EXPECT_EQ(picker.itemText(0), QStringLiteral("None"));
    EXPECT_FALSE(picker.isEnabled());

    picker.EnableCurvePicker(true, CCurvePickerDlg::eBone, false);
    QSignalSpy spy(&picker, &CCurvePickerDlg::CurveSelected);
    picker.SelectCurve(SPFunctionLength);
    EXPECT_EQ(spy.count(), 0);
    picker.OnComboChanged(picker.currentIndex());
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.at(0).at(0).value<enSPFunctionType>(), SPFunctionLength);
}

TEST(CCurveTypeDlg, ListsTheAllowedTypesInOrder)
{
    CCurveTypeDlg types(CFunctionBase::SPCurveInterpolation, nullptr, "types");
    types.EnableCurveType(true, false, true, true);
    ASSERT_EQ(types.count(), 2);
    EXPECT_EQ(types.GetCurveType(0), CFunctionBase::SPCurveSpline);
    EXPECT_EQ(types.GetCurveType(1), CFunctionBase::SPCurveVelocityBased);
    types.SelectCurveType(CFunctionBase::SPCurveVelocityBased);
    EXPECT_EQ(types.currentIndex(), 1);
}

using ReshapeControl = KeyboardFixture;

TEST_F(ReshapeControl, AMenuPresetAppliesAtOnceAndShiftMeansAllSegments)
{
    CReshapeDlg reshape(nullptr);
    QSignalSpy spy(&reshape, &CReshapeDlg::ReshapeClicked);
    reshape.OnShapeActivated(reshape.PresetAction(CReshapeDlg::eLinear));
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.at(0).at(0).toInt(), 3);
    EXPECT_FALSE(spy.at(0).at(1).toBool());
    EXPECT_EQ(reshape.CurrentPreset(), CReshapeDlg::eLinear);
    m_keys.m_modifiers = Qt::ShiftModifier;
    reshape.click();
    ASSERT_EQ(spy.count(), 2);
    EXPECT_EQ(spy.at(1).at(0).toInt(), 3);
    EXPECT_TRUE(spy.at(1).at(1).toBool());
}

TEST_F(ReshapeControl, DisablingTheCurrentPresetMovesToTheLowestEnabledValue)
{
    CReshapeDlg reshape(nullptr);
    ASSERT_EQ(reshape.PresetMenu()->actions().size(), 8);
    EXPECT_EQ(reshape.PresetMenu()->actions().at(1)->text(), QStringLiteral("Linear"));
    for (int preset : {2, 4, 5, 6, 7})
        reshape.EnableReshape(static_cast<CReshapeDlg::enReshape_t>(preset), false, false);
    reshape.EnableReshape(CReshapeDlg::eConstant, false, false);
    EXPECT_EQ(reshape.CurrentPreset(), CReshapeDlg::eEaseInOut);
    EXPECT_FALSE(reshape.PresetAction(CReshapeDlg::eConstant)->isEnabled());
    reshape.EnableReshape(CReshapeDlg::eEaseInOut, false, true);
    EXPECT_EQ(reshape.CurrentPreset(), CReshapeDlg::eEaseInOut);
}

TEST(CProjectionDlg, SelectingChecksWithoutSendingClickingSends)
{
    CProjectionDlg projection(nullptr);
    QSignalSpy spy(&projection, &CProjectionDlg::pressed);
    projection.SelectProjection(CProjectionDlg::eEastWest);
    EXPECT_TRUE(projection.Button(CProjectionDlg::eEastWest)->isChecked());
    EXPECT_EQ(spy.count(), 0);
    projection.Button(CProjectionDlg::eForwardBack)->click();
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.at(0).at(0).toInt(), 2);
    EXPECT_FALSE(projection.Button(CProjectionDlg::eEastWest)->isChecked());
    projection.EnableProjection(CProjectionDlg::eForwardBack, false);
    EXPECT_FALSE(projection.Button(CProjectionDlg::eForwardBack)->isEnabled());
}

TEST(CToolsDlg, TheMouseToolsAreExclusiveAndTheCheckedArrowSendsAgain)
{
    CToolsDlg tools(nullptr);
    tools.show();
    QSignalSpy spy(&tools, &CToolsDlg::ToolBtnClicked);
    QToolButton* arrow = tools.Button(SUI_FECommon::eSelect);
    arrow->click();
    arrow->click();
    ASSERT_EQ(spy.count(), 2);
    EXPECT_EQ(spy.at(1).at(0).value<SUI_FECommon::enFEDTools_t>(), SUI_FECommon::eSelect);
    EXPECT_TRUE(arrow->isChecked());
    tools.Button(SUI_FECommon::eGrid)->click();
    EXPECT_TRUE(arrow->isChecked());
    tools.Button(SUI_FECommon::eZoom)->click();
    EXPECT_FALSE(arrow->isChecked());
    EXPECT_EQ(tools.Button(SUI_FECommon::eSelect)->toolTip(), QStringLiteral("Select"));
    EXPECT_EQ(tools.Button(SUI_FECommon::eLockInTime)->toolTip(), QStringLiteral("Lock in time"));
    tools.ShowButton(SUI_FECommon::eFit, false);
    EXPECT_FALSE(tools.ButtonAction(SUI_FECommon::eFit)->isVisible());
    EXPECT_TRUE(tools.ButtonAction(SUI_FECommon::eAdd)->isVisible());
}
} // namespace FunctionEditorWidgetsTest
