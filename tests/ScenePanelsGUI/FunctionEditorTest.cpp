// The function editor in its window over the fixture project: what it offers for each level, its status bar
// and panel, its edits as undo steps, its units and its navigation.

#include "AS_BoneLevelObj.h"
#include "AS_CameraLevelObj.h"
#include "AS_CellIteratorObservable.h"
#include "AS_PegLevelObj.h"
#include "C3DFunction.h"
#include "C3DFunctionAdapter.h"
#include "CCurvePickerDlg.h"
#include "CFunctionBase.h"
#include "CReshapeDlg.h"
#include "CSpline.h"
#include "CViewArea.h"
#include "PL_Keyboard.h"
#include "PR_Preferences.h"
#include "SUI_FunctionEditorWnd.h"
#include "ScenePanelsTestSupport.h"
#include "UT_UndoRedoManager.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScrollBar>
#include <QSlider>
#include <QTest>
#include <QToolButton>
#include <QWheelEvent>
#include <cmath>
#include <memory>

namespace FunctionEditorTest
{
using namespace scene_panels_test;

class HeldKeys : public PL_KeyboardState
{
public:
    Qt::KeyboardModifiers CurrentModifiers() const override { return Qt::NoModifier; }
    bool IsSpaceDown() const override { return false; }
};

class Editor : public SceneFixture
{
protected:
    Editor()
    {
        PL_Keyboard::SetKeyboardState(&m_keys);
        CFunctionBase* rotation = m_peg->GetPegRotationAngle();
        rotation->MakeKeyPoint(0, 0.0, false, 0, true);
        rotation->MakeKeyPoint(9, 90.0, false, 0, true);
        Select(m_peg);
    }
    ~Editor() override
    {
        if (m_window)
            m_window->editor()->RemoveObservers();
        m_window.reset();
        PL_Keyboard::SetKeyboardState(nullptr);
        PR_Preferences::GetInstance()->m_angleUnit = 0;
        PR_Preferences::GetInstance()->m_coordinateUnit = 3;
    }

    CFunctionEditor2* Open(QSize size = QSize(900, 500))
    {
        m_window = std::make_unique<SUI_FunctionEditorWnd>(&Project(), m_doc.GetSPOSettingMgr(), nullptr);
        m_window->editor()->AddObservers();
        m_window->resize(size);
        m_window->show();
        QApplication::processEvents();
        return m_window->editor();
    }

    CViewArea* View() const { return m_window->editor()->ViewArea(); }
    QPoint KeyAt(int index)
    {
        CFunctionEditor2* editor = m_window->editor();
        CFunctionPoint* key = editor->Adapter()->GetKeyPoint(static_cast<short>(index));
        VS_Vector const d = View()->WtoD(editor->StartFrame() + key->Frame(), View()->FtoD(key->Value()));
        return QPoint(static_cast<int>(d.x), static_cast<int>(d.y));
    }
    void Mouse(QEvent::Type type, QPoint p, Qt::MouseButtons held)
    {
        QMouseEvent event(type, p, View()->mapToGlobal(p),
                          type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, held, Qt::NoModifier);
        QApplication::sendEvent(View(), &event);
    }
    void Drag(QPoint from, QPoint to)
    {
        Mouse(QEvent::MouseButtonPress, from, Qt::LeftButton);
        Mouse(QEvent::MouseMove, (from + to) / 2, Qt::LeftButton);
        Mouse(QEvent::MouseMove, to, Qt::LeftButton);
        Mouse(QEvent::MouseButtonRelease, to, Qt::NoButton);
    }

    HeldKeys m_keys;
    std::unique_ptr<SUI_FunctionEditorWnd> m_window;
};

TEST_F(Editor, APegOffersItsCurvesAndChoosingTheShownKindDoesNothing)
{
    CFunctionEditor2* editor = Open();
    auto* picker = m_window->findChild<CCurvePickerDlg*>(QStringLiteral("curvePicker"));
    ASSERT_NE(picker, nullptr);
    EXPECT_NE(picker->findText(QStringLiteral("Pivot path")), -1);
    EXPECT_EQ(editor->Kind(), SPFunctionMotionPath);
    editor->OnCurveChanged(SPFunctionRotation);
    EXPECT_EQ(editor->Kind(), SPFunctionRotation);
    EXPECT_EQ(editor->windowTitle(), QStringLiteral("Function Editor - Rotation (Peg)"));
    View()->SetWindowPosition(3, 4, 50, 60);
    editor->OnCurveChanged(SPFunctionRotation);
    double x0 = 0, y0 = 0, w = 0, h = 0;
    View()->GetWindowPosition(x0, y0, w, h);
    EXPECT_DOUBLE_EQ(x0, 3.0);
    EXPECT_DOUBLE_EQ(h, 60.0);

    Select(m_element);
    EXPECT_EQ(picker->findText(QStringLiteral("Pivot path")), -1);
    EXPECT_EQ(editor->Kind(), SPFunctionRotation);
    m_peg->SetProportionalScaling(true);
    Select(m_peg);
    EXPECT_EQ(picker->findText(QStringLiteral("V-Scale")), -1);
}

TEST_F(Editor, NoLevelEmptiesTheEditor)
{
    CFunctionEditor2* editor = Open();
    editor->InitForLevel(nullptr);
    EXPECT_EQ(editor->windowTitle(), QStringLiteral("Function Editor"));
    EXPECT_EQ(editor->Adapter(), nullptr);
    EXPECT_FALSE(editor->HScrollBar()->isEnabled());
    EXPECT_FALSE(editor->VSlider()->isEnabled());
    auto* tools = m_window->findChild<CToolsDlg*>();
    ASSERT_NE(tools, nullptr);
    for (auto tool : {SUI_FECommon::eSelect, SUI_FECommon::eGrid})
        EXPECT_TRUE(tools->Button(tool)->isEnabled()) << tool;
    for (auto tool : {SUI_FECommon::eZoom, SUI_FECommon::eGrabber, SUI_FECommon::eFit, SUI_FECommon::eAdd,
                      SUI_FECommon::eDelete, SUI_FECommon::eLockInTime})
        EXPECT_FALSE(tools->Button(tool)->isEnabled()) << tool;
}

TEST_F(Editor, SyncOffLeavesTheSceneFrameAloneAndSurvivesARestart)
{
    CFunctionEditor2* editor = Open();
    editor->OnCurveChanged(SPFunctionRotation);
    auto* sync = m_window->findChild<QCheckBox*>(QStringLiteral("syncFrame"));
    ASSERT_NE(sync, nullptr);
    sync->setChecked(false);
    editor->OnCheckBoxSyncFrame();
    int const before = AS_GlobalCellIteratorObservable.GetCurrentFrame();
    View()->SetSelection(before + 5, 0, false);
    EXPECT_EQ(AS_GlobalCellIteratorObservable.GetCurrentFrame(), before);
    editor->RemoveObservers();
    m_window.reset();
    editor = Open();
    EXPECT_FALSE(editor->SyncFrameOn());
    sync = m_window->findChild<QCheckBox*>(QStringLiteral("syncFrame"));
    sync->setChecked(true);
    editor->OnCheckBoxSyncFrame();
    editor->OnCurveChanged(SPFunctionRotation);
    View()->SetSelection(before + 5, 0, false);
    EXPECT_EQ(AS_GlobalCellIteratorObservable.GetCurrentFrame(), before + 5);
}

TEST_F(Editor, TheStatusBarShowsTheWholeFrameAndFourDecimals)
{
    Open();
    m_window->UpdateFrameValue(12.7, 3.14159);
    EXPECT_EQ(m_window->StatusBar()->FrameLabel()->text(), QStringLiteral("Frames : 12"));
    EXPECT_EQ(m_window->StatusBar()->ValueLabel()->text(), QStringLiteral("Value : 3.1416"));
}

TEST_F(Editor, ThePanelFollowsTheWindowsShape)
{
    Open(QSize(600, 600));
    m_window->SetEditionPanelArea(Qt::BottomDockWidgetArea);
    m_window->UpdatePanelPosition(QSize(600, 600));
    EXPECT_EQ(m_window->PanelArea(), Qt::BottomDockWidgetArea);
    m_window->UpdatePanelPosition(QSize(800, 300));
    EXPECT_EQ(m_window->PanelArea(), Qt::RightDockWidgetArea);
    m_window->UpdatePanelPosition(QSize(600, 600));
    EXPECT_EQ(m_window->PanelArea(), Qt::RightDockWidgetArea);
    m_window->UpdatePanelPosition(QSize(300, 800));
    EXPECT_EQ(m_window->PanelArea(), Qt::BottomDockWidgetArea);
}

TEST_F(Editor, HiddenToolBarsStayHiddenAcrossModesAndComeBackAsTheModeWants)
{
    CFunctionEditor2* editor = Open();
    m_window->OnShowHideToolBar(false);
    editor->OnCurveChanged(SPFunctionRotation);
    for (int group = 0; group <= 4; ++group)
        EXPECT_FALSE(m_window->ToolBar(static_cast<CFunctionEditor2::enToolsGroup>(group))->isVisible());
    m_window->OnShowHideToolBar(true);
    EXPECT_TRUE(m_window->ToolBar(CFunctionEditor2::eReshapeGroup)->isVisible());
    EXPECT_FALSE(m_window->ToolBar(CFunctionEditor2::eProjectionGroup)->isVisible());
    editor->OnCurveChanged(SPFunctionMotionPath);
    EXPECT_TRUE(m_window->ToolBar(CFunctionEditor2::eProjectionGroup)->isVisible());
    EXPECT_FALSE(m_window->ToolBar(CFunctionEditor2::eCurveTypeGroup)->isVisible());
}

TEST_F(Editor, OneDragOfARotationKeyIsOneRotatePegStepThatUndoes)
{
    CFunctionEditor2* editor = Open();
    editor->OnCurveChanged(SPFunctionRotation);
    std::size_t const steps = Undo().GetUndoCount();
    QPoint const key = KeyAt(1);
    Drag(key, key + QPoint(0, -40));
    ASSERT_EQ(Undo().GetUndoCount(), steps + 1);
    EXPECT_EQ(Undo().GetUndoLabel().ToQString(), QStringLiteral("Rotate Peg"));
    double const dragged = m_peg->GetPegRotationAngle()->GetPointList()->at(1)->Value();
    EXPECT_GT(dragged, 90.0);
    EXPECT_NEAR(editor->Adapter()->GetKeyPoint(1)->Value(), dragged, 1e-9);
    editor->OnUndo();
    EXPECT_DOUBLE_EQ(m_peg->GetPegRotationAngle()->GetPointList()->at(1)->Value(), 90.0);
    EXPECT_DOUBLE_EQ(editor->Adapter()->GetKeyPoint(1)->Value(), 90.0);
    editor->OnRedo();
    EXPECT_DOUBLE_EQ(m_peg->GetPegRotationAngle()->GetPointList()->at(1)->Value(), dragged);
}

TEST_F(Editor, AddOnAPegFrameIsOneAddKeyframeStep)
{
    // The keyframe operations work on the program's project.
    struct CurrentProject
    {
        explicit CurrentProject(CAnimationSetObj* project) : saved(CAnimationSetObj::s_pAS)
        {
            CAnimationSetObj::s_pAS = project;
        }
        ~CurrentProject() { CAnimationSetObj::s_pAS = saved; }
        CAnimationSetObj* saved;
    } const current(&Project());
    CFunctionEditor2* editor = Open();
    editor->OnCurveChanged(SPFunctionRotation);
    View()->SetSelection(5, 0, false);
    ASSERT_EQ(View()->GetSelectionType(), 2u);
    std::size_t const steps = Undo().GetUndoCount();
    editor->OnToolBtnClicked(SUI_FECommon::eAdd);
    ASSERT_EQ(Undo().GetUndoCount(), steps + 1);
    EXPECT_EQ(Undo().GetUndoLabel().ToQString(), QStringLiteral("Add Keyframe"));
    EXPECT_TRUE(m_peg->GetPegRotationAngle()->IsKeyPoint(5));
}

TEST_F(Editor, DeleteOnAPegKeyAndUniformSpacingAreOneStepEachThatUndoes)
{
    struct CurrentProject
    {
        explicit CurrentProject(CAnimationSetObj* project) : saved(CAnimationSetObj::s_pAS)
        {
            CAnimationSetObj::s_pAS = project;
        }
        ~CurrentProject() { CAnimationSetObj::s_pAS = saved; }
        CAnimationSetObj* saved;
    } const current(&Project());
    m_peg->GetPegRotationAngle()->MakeKeyPoint(5, 50.0, false, 0, true);
    CFunctionEditor2* editor = Open();
    editor->OnCurveChanged(SPFunctionRotation);
    int const start = static_cast<int>(editor->StartFrame());

    // The value at frame 5 spreads to the next key.
    View()->SetSelection(start + 5, 0, false);
    std::size_t const steps = Undo().GetUndoCount();
    editor->OnUniformRightKeyframe();
    ASSERT_EQ(Undo().GetUndoCount(), steps + 1);
    EXPECT_NEAR(m_peg->GetPegRotationAngle()->ValueAt(9), 50.0, 1e-6);
    editor->OnUndo();
    EXPECT_NEAR(m_peg->GetPegRotationAngle()->ValueAt(9), 90.0, 1e-6);

    // The selected key goes through the keyframe operation.
    View()->SetSelection(start + 5, View()->FtoD(50.0), true);
    ASSERT_EQ(View()->GetSelectionType(), 1u);
    editor->OnToolBtnClicked(SUI_FECommon::eDelete);
    ASSERT_EQ(Undo().GetUndoCount(), steps + 1);
    EXPECT_EQ(Undo().GetUndoLabel().ToQString(), QStringLiteral("Remove Keyframe"));
    EXPECT_FALSE(m_peg->GetPegRotationAngle()->IsKeyPoint(5));
    editor->OnUndo();
    EXPECT_TRUE(m_peg->GetPegRotationAngle()->IsKeyPoint(5));
    editor->OnRedo();
    EXPECT_FALSE(m_peg->GetPegRotationAngle()->IsKeyPoint(5));
}

TEST_F(Editor, ConstantOverAllSegmentsWithNothingSelectedChangesNothing)
{
    CFunctionEditor2* editor = Open();
    editor->OnCurveChanged(SPFunctionRotation);
    View()->InitArea(false);
    std::size_t const steps = Undo().GetUndoCount();
    editor->OnReshapeClicked(CReshapeDlg::eConstant, true);
    EXPECT_EQ(Undo().GetUndoCount(), steps);
    EXPECT_DOUBLE_EQ(m_peg->GetPegRotationAngle()->GetPointList()->at(1)->Value(), 90.0);
}

TEST_F(Editor, RadiansShowAndTakeAnglesStoredInDegrees)
{
    PR_Preferences::GetInstance()->m_angleUnit = 1;
    CFunctionEditor2* editor = Open();
    editor->OnCurveChanged(SPFunctionRotation);
    View()->SetSelection(9, 0, false);
    ASSERT_EQ(View()->GetSelectionType(), 1u);
    auto* values = m_window->findChild<CValuesDlg*>();
    ASSERT_NE(values, nullptr);
    EXPECT_EQ(values->GetLineEdit(CValuesDlg::eValue)->text(), QStringLiteral("1.5708"));
    values->GetLineEdit(CValuesDlg::eValue)->setText(QStringLiteral("3.14159"));
    values->OnValueReturnPressed();
    EXPECT_NEAR(m_peg->GetPegRotationAngle()->GetPointList()->at(1)->Value(), 180.0, 0.01);
    EXPECT_EQ(Undo().GetUndoLabel().ToQString(), QStringLiteral("Rotate Peg"));
}

TEST_F(Editor, TypedFramesCountFromOneAtTheFunctionsStart)
{
    m_peg->SetFirstkeyframe(10);
    Select(m_element);
    CFunctionEditor2* editor = Open();
    Select(m_peg);
    editor->OnCurveChanged(SPFunctionRotation);
    ASSERT_EQ(editor->StartFrame(), 10);
    auto* values = m_window->findChild<CValuesDlg*>();
    values->GetLineEdit(CValuesDlg::eFrame)->setText(QStringLiteral("0.4"));
    values->OnFrameReturnPressed();
    EXPECT_EQ(View()->GetRelativeFrameNumber(), 0);
    EXPECT_EQ(values->GetLineEdit(CValuesDlg::eFrame)->text(), QStringLiteral("11"));
    values->GetLineEdit(CValuesDlg::eFrame)->setText(QStringLiteral("13.5"));
    values->OnFrameReturnPressed();
    EXPECT_EQ(View()->GetRelativeFrameNumber(), 3);
    EXPECT_EQ(values->GetLineEdit(CValuesDlg::eFrame)->text(), QStringLiteral("14"));
}

TEST_F(Editor, APathValueIsClampedToAHundredThousand)
{
    PR_Preferences::GetInstance()->m_coordinateUnit = 2;
    C3DFunction* path = m_peg->GetPegMotionPath();
    short number = -1;
    for (double frame : {0.0, 12.0})
        path->MakeKeyPoint(C3DPoint(0.0f, 0.0f, 0.0f), frame, number, true, false, 0.0);
    CFunctionEditor2* editor = Open();
    ASSERT_EQ(editor->Kind(), SPFunctionMotionPath);
    View()->SetSelection(12, 0, false);
    ASSERT_EQ(View()->GetSelectionType(), 1u);
    auto* values = m_window->findChild<C1DValuesDlg*>();
    ASSERT_NE(values, nullptr);
    values->GetLineEdit(C1DValuesDlg::eValue)->setText(QStringLiteral("250000"));
    values->OnValueReturnPressed();
    EXPECT_NEAR(editor->Adapter()->GetKeyPoint(1)->Value(), 100000.0, 0.01);
    EXPECT_EQ(values->GetLineEdit(C1DValuesDlg::eValue)->text(), QStringLiteral("100000"));
}

TEST_F(Editor, SlidersScaleScrollBarsPanAndTheViewsZoomUpdatesBoth)
{
    CFunctionEditor2* editor = Open();
    editor->OnCurveChanged(SPFunctionRotation);
    double sx = 0, sy = 0;
    editor->HSlider()->setValue(2000);
    View()->GetScale(sx, sy);
    EXPECT_DOUBLE_EQ(sx, 2.0);
    editor->VSlider()->setValue(100);
    View()->GetScale(sx, sy);
    EXPECT_DOUBLE_EQ(sy, 0.1);
    View()->SetScale(1, 1);
    View()->Zoom(false, true);
    EXPECT_EQ(editor->HSlider()->value(), 1250);
    EXPECT_EQ(editor->VSlider()->value(), 1250);
    editor->HScrollBar()->setValue(500);
    double tx = 0, ty = 0, x0 = 0, y0 = 0, w = 0, h = 0;
    View()->GetTranslate(tx, ty);
    View()->GetWindowPosition(x0, y0, w, h);
    EXPECT_NEAR(tx, -0.5 * w, 1e-9);
}

TEST_F(Editor, SpaceHoldsTheGrabberAndReturnsToTheToolBefore)
{
    CFunctionEditor2* editor = Open();
    editor->OnCurveChanged(SPFunctionRotation);
    editor->OnToolBtnClicked(SUI_FECommon::eZoom);
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier);
    QApplication::sendEvent(editor, &press);
    EXPECT_EQ(View()->GetTool(), SUI_FECommon::eGrabber);
    QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QString(), true);
    QApplication::sendEvent(editor, &repeat);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier);
    QApplication::sendEvent(editor, &release);
    EXPECT_EQ(View()->GetTool(), SUI_FECommon::eZoom);
}

TEST_F(Editor, ControlWheelZoomsAboutTheCentre)
{
    CFunctionEditor2* editor = Open();
    editor->OnCurveChanged(SPFunctionRotation);
    QPointF const at(50, 50);
    QWheelEvent wheel(at, editor->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton,
                      Qt::ControlModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(editor, &wheel);
    double sx = 0, sy = 0, tx = 0, ty = 0;
    View()->GetScale(sx, sy);
    View()->GetTranslate(tx, ty);
    EXPECT_DOUBLE_EQ(sx, 1.25);
    EXPECT_DOUBLE_EQ(tx, 0.0);
    QWheelEvent plain(at, editor->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(editor, &plain);
    EXPECT_EQ(editor->VScrollBar()->value(), 120);
}

TEST_F(Editor, AMiddleKeyDragSnapsTheLastKeyWhenTheLevelAsksAndTheLastKeyNeverSnaps)
{
    PR_Preferences::StoreUserPref(UT_String("Scene"), UT_String("ShouldSnapLastFrame"), 1);
    // The peg's last key, at its last frame, holds the value of the key before it.
    CFunctionBase* rotation = m_peg->GetPegRotationAngle();
    rotation->MakeKeyPoint(23, 90.0, false, 0, true);
    CFunctionEditor2* editor = Open();
    editor->OnCurveChanged(SPFunctionRotation);
    ASSERT_EQ(editor->Adapter()->GetPointList()->size(), 3u);
    QPoint const middle = KeyAt(1);
    Drag(middle, middle + QPoint(0, -30));
    CFunctionBase::PointList const& keys = *m_peg->GetPegRotationAngle()->GetPointList();
    EXPECT_GT(keys[1]->Value(), 90.0);
    EXPECT_DOUBLE_EQ(keys[2]->Value(), keys[1]->Value()) << "the last key followed";
    double const snapped = keys[1]->Value();
    QPoint const last = KeyAt(2);
    Drag(last, last + QPoint(0, 30));
    CFunctionBase::PointList const& after = *m_peg->GetPegRotationAngle()->GetPointList();
    EXPECT_LT(after[2]->Value(), snapped);
    EXPECT_DOUBLE_EQ(after[1]->Value(), snapped);
    PR_Preferences::StoreUserPref(UT_String("Scene"), UT_String("ShouldSnapLastFrame"), 0);
}

// A camera whose field of view goes from 40 degrees at its frame 0 to 60 at frame 9.
class CameraEditor : public Editor
{
protected:
    CameraEditor()
    {
        m_camera->SetConstantFOV(false);
        m_camera->GetFOVFunctionBox()->Replace(new CSpline(30.0f, 0, 40.0, 9, 60.0, true));
        Select(m_camera);
    }
};

TEST_F(CameraEditor, AValueEditKeepsTheTimingUnderChangeFOV)
{
    CFunctionEditor2* editor = Open();
    ASSERT_EQ(editor->Kind(), SPFunctionFOV);
    View()->SetSelection(m_camera->FirstFrame() + 9, 0, false);
    ASSERT_EQ(View()->GetSelectionType(), 1u);
    auto* values = m_window->findChild<CValuesDlg*>();
    values->GetLineEdit(CValuesDlg::eValue)->setText(QStringLiteral("80"));
    values->OnValueReturnPressed();
    EXPECT_EQ(Undo().GetUndoLabel().ToQString(), QStringLiteral("Change FOV"));
    EXPECT_NEAR(m_camera->GetFOVFunction()->GetPointList()->back()->Value(), 80.0, 1e-9);
    Undo().Undo();
    EXPECT_NEAR(m_camera->GetFOVFunction()->GetPointList()->back()->Value(), 60.0, 1e-9);
}

TEST_F(CameraEditor, MovingTheLastKeyKeepsTheEditedValuesInTheOneStep)
{
    CFunctionEditor2* editor = Open();
    ASSERT_EQ(editor->Kind(), SPFunctionFOV);
    int const range = m_camera->GetStoredRange();
    std::size_t const steps = Undo().GetUndoCount();
    // The last key goes from frame 9 to 14 with a new value, as a timing drag and a value edit leave it.
    CFunctionBase* adapter = editor->Adapter();
    short const moved = adapter->DuplicatePoint(9, 14, true);
    adapter->RemovePoint(adapter->GetKeyPointNumber(9));
    double value = 90.0;
    double frame = 0.0;
    adapter->MovePoint(static_cast<short>(moved - 1), value, frame);
    editor->ApplyChanges(true);
    ASSERT_EQ(Undo().GetUndoCount(), steps + 1);
    EXPECT_EQ(Undo().GetUndoLabel().ToQString(), QStringLiteral("Change FOV"));
    EXPECT_NE(m_camera->GetStoredRange(), range);
    CFunctionBase::PointList const& keys = *m_camera->GetFOVFunction()->GetPointList();
    ASSERT_FALSE(keys.empty());
    EXPECT_NEAR(keys.back()->Value(), 90.0, 1e-6) << "the edited value is kept";
    EXPECT_NEAR(keys.front()->Value(), 40.0, 1e-6);
    Undo().Undo();
    EXPECT_EQ(m_camera->GetStoredRange(), range);
    CFunctionBase::PointList const& restored = *m_camera->GetFOVFunction()->GetPointList();
    EXPECT_NEAR(restored.back()->Value(), 60.0, 1e-6);
    EXPECT_DOUBLE_EQ(restored.back()->Frame(), 9.0);
}

TEST_F(Editor, ABoneRotationEditIsOneBoneStep)
{
    CFunctionBase* rotation = m_bone->GetRotationAngle();
    ASSERT_NE(rotation, nullptr);
    rotation->MakeKeyPoint(0, 10.0, false, 0, true);
    rotation->MakeKeyPoint(6, 20.0, false, 0, true);
    CFunctionEditor2* editor = Open();
    Select(m_bone);
    ASSERT_EQ(editor->Kind(), SPFunctionRotation);
    auto* picker = m_window->findChild<CCurvePickerDlg*>(QStringLiteral("curvePicker"));
    EXPECT_EQ(picker->count(), 4);
    std::size_t const steps = Undo().GetUndoCount();
    View()->SetSelection(m_bone->GetFirstKeyframe() + 6, 0, false);
    ASSERT_EQ(View()->GetSelectionType(), 1u);
    auto* values = m_window->findChild<CValuesDlg*>();
    values->GetLineEdit(CValuesDlg::eValue)->setText(QStringLiteral("45"));
    values->OnValueReturnPressed();
    EXPECT_EQ(Undo().GetUndoCount(), steps + 1);
    EXPECT_EQ(Undo().GetUndoLabel().ToQString(), QStringLiteral("Rotate Bone"));
    EXPECT_NEAR(m_bone->GetRotationAngle()->GetPointList()->back()->Value(), 45.0, 1e-9);
    Undo().Undo();
    EXPECT_NEAR(m_bone->GetRotationAngle()->GetPointList()->back()->Value(), 20.0, 1e-9);
}

TEST_F(Editor, TabPutsTheCursorInTheValueFieldOnlyForAKey)
{
    CFunctionEditor2* editor = Open();
    editor->OnCurveChanged(SPFunctionRotation);
    auto* values = m_window->findChild<CValuesDlg*>();
    QLineEdit* value = values->GetLineEdit(CValuesDlg::eValue);
    View()->SetSelection(4, 0, false);
    ASSERT_EQ(View()->GetSelectionType(), 2u);
    editor->OnViewAreaTab();
    EXPECT_FALSE(value->hasSelectedText());
    View()->SetSelection(9, 0, false);
    ASSERT_EQ(View()->GetSelectionType(), 1u);
    editor->OnViewAreaTab();
    EXPECT_TRUE(value->hasSelectedText());
    EXPECT_EQ(value->selectedText(), value->text());
}

TEST_F(Editor, APathInEachProjectionShowsItsAxisWithThePegsOffset)
{
    PR_Preferences::GetInstance()->m_coordinateUnit = 2;
    m_peg->SetOffsetNS(7.0);
    C3DFunction* path = m_peg->GetPegMotionPath();
    short number = -1;
    path->MakeKeyPoint(C3DPoint(1.0f, 2.0f, 3.0f), 0.0, number, true, false, 0.0);
    path->MakeKeyPoint(C3DPoint(4.0f, 5.0f, 6.0f), 12.0, number, true, false, 0.0);
    CFunctionEditor2* editor = Open();
    ASSERT_EQ(editor->Kind(), SPFunctionMotionPath);
    View()->SetSelection(12, 0, false);
    auto* values = m_window->findChild<C1DValuesDlg*>();
    EXPECT_EQ(values->GetLineEdit(C1DValuesDlg::eValue)->text(), QStringLiteral("12")) << "north-south 5 + 7";
    editor->OnProjectionChanged(1);
    View()->SetSelection(12, 0, false);
    EXPECT_EQ(values->GetLineEdit(C1DValuesDlg::eValue)->text(), QStringLiteral("4"));
    EXPECT_EQ(View()->GetAbsoluteFrameNumber(), 12);
    editor->OnCurveChanged(SPFunctionPivot);
    EXPECT_EQ(editor->Kind(), SPFunctionPivot);
    EXPECT_EQ(editor->windowTitle(), QStringLiteral("1D Editor - Pivot Point (Peg)"));
}

TEST_F(Editor, LockingAPathPointTakesTheNearestFrameAndTheEndsStayLocked)
{
    C3DFunction* path = m_peg->GetPegMotionPath();
    short number = -1;
    path->MakeKeyPoint(C3DPoint(0.0f, 0.0f, 0.0f), 0.0, number, true, false, 0.0);
    path->MakeKeyPoint(C3DPoint(55.0f, 11.0f, 0.0f), 12.0, number, false, false, 0.0);
    path->MakeKeyPoint(C3DPoint(100.0f, 20.0f, 0.0f), 23.0, number, true, false, 0.0);
    CFunctionEditor2* editor = Open();
    ASSERT_EQ(editor->Kind(), SPFunctionMotionPath);
    auto* adapter = dynamic_cast<C3DFunctionAdapter*>(editor->Adapter());
    ASSERT_NE(adapter, nullptr);
    ASSERT_FALSE(adapter->GetLockedInTime(1));
    // The free point's time follows its place along the path: 55% of 23 frames.
    ASSERT_NEAR(adapter->GetKeyPoint(1)->Frame(), 12.65, 1e-6);
    QPoint const key = KeyAt(1);
    Mouse(QEvent::MouseButtonPress, key, Qt::LeftButton);
    Mouse(QEvent::MouseButtonRelease, key, Qt::NoButton);
    ASSERT_EQ(View()->GetPointNumber(), 1);
    std::size_t const steps = Undo().GetUndoCount();
    bool locked = false;
    editor->LockInTime(locked);
    EXPECT_TRUE(locked);
    EXPECT_GE(m_peg->GetPegMotionPath()->GetKeyPointNumber(13.0), 0) << "12.65 goes to 13";
    EXPECT_EQ(Undo().GetUndoCount(), steps + 1);
    // The ends of a path stay locked.
    View()->SetSelection(0, 0, false);
    ASSERT_EQ(View()->GetPointNumber(), 0);
    editor->LockInTime(locked);
    EXPECT_TRUE(locked);
    EXPECT_EQ(Undo().GetUndoCount(), steps + 1);
}

TEST_F(CameraEditor, AddInsertsAKeyWithTheCurvesValueAndDeleteNeedsAKey)
{
    CFunctionEditor2* editor = Open();
    ASSERT_EQ(editor->Kind(), SPFunctionFOV);
    int const first = m_camera->FirstFrame();
    View()->SetSelection(first + 4, 0, false);
    ASSERT_EQ(View()->GetSelectionType(), 2u);
    double const there = m_camera->GetFOVFunction()->ValueAt(4);
    std::size_t const steps = Undo().GetUndoCount();
    editor->OnToolBtnClicked(SUI_FECommon::eDelete);
    EXPECT_EQ(Undo().GetUndoCount(), steps) << "a frame is no key to delete";
    editor->OnToolBtnClicked(SUI_FECommon::eAdd);
    EXPECT_EQ(Undo().GetUndoCount(), steps + 1);
    EXPECT_TRUE(m_camera->GetFOVFunction()->IsKeyPoint(4));
    EXPECT_NEAR(m_camera->GetFOVFunction()->ValueAt(4), there, 1e-6);
    EXPECT_EQ(View()->GetSelectionType(), 1u);
    EXPECT_EQ(View()->GetPointNumber(), 1);
    editor->OnToolBtnClicked(SUI_FECommon::eDelete);
    EXPECT_FALSE(m_camera->GetFOVFunction()->IsKeyPoint(4));
}

TEST_F(Editor, LinearOnTheLastKeyReshapesTheSegmentEndingThere)
{
    CFunctionEditor2* editor = Open();
    editor->OnCurveChanged(SPFunctionRotation);
    std::size_t const last = m_peg->GetPegRotationAngle()->GetPointList()->size() - 1;
    // Every segment eased first, then the last one made linear again.
    View()->SetSelection(23, 0, false);
    editor->OnReshapeClicked(CReshapeDlg::eEaseInOut, true);
    double const middleBefore = m_peg->GetPegRotationAngle()->ValueAt(12);
    View()->SetSelection(23, 0, false);
    ASSERT_EQ(View()->GetPointNumber(), static_cast<int>(last));
    editor->OnReshapeClicked(CReshapeDlg::eLinear, false);
    CFunctionBase* reshaped = m_peg->GetPegRotationAngle();
    double const a = reshaped->GetPointList()->at(last - 1)->Value();
    double const b = reshaped->GetPointList()->at(last)->Value();
    EXPECT_NEAR(reshaped->ValueAt(12), a + (b - a) * (12.0 - 9.0) / (23.0 - 9.0), 1e-6);
    EXPECT_NE(reshaped->ValueAt(12), middleBefore);
    EXPECT_GT(std::fabs(reshaped->ValueAt(4) - 40.0), 1.0) << "the first segment stays eased";
    EXPECT_EQ(Undo().GetUndoLabel().ToQString(), QStringLiteral("Rotate Peg"));
}
} // namespace FunctionEditorTest
