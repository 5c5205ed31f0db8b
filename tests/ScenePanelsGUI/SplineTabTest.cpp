// The motion-path point page over a peg whose path has key points at frames 0, 6 and 23 (0-based) and a
// point at 11.5: the frame it shows, what the first and last points enable, the add-point checks, and the
// tension, continuity and bias sliders and fields with their undo steps.

#include "AS_CellIteratorObservable.h"
#include "AS_PegLevelObj.h"
#include "C3DFunction.h"
#include "CCatmullCurve.h"
#include "CSplineTabDlg.h"
#include "GuiTestApplication.h"
#include "PL_Keyboard.h"
#include "ScenePanelsTestSupport.h"
#include "UI_OKCancelButtons.h"
#include "UT_UndoRedoManager.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTimer>
#include <deque>
#include <functional>
#include <memory>

namespace SplineTabTest
{
using namespace scene_panels_test;

class HeldKeys : public PL_KeyboardState
{
public:
    Qt::KeyboardModifiers CurrentModifiers() const override { return m_modifiers; }
    bool IsSpaceDown() const override { return false; }
    Qt::KeyboardModifiers m_modifiers = Qt::NoModifier;
};

class SplineTab : public SceneFixture
{
protected:
    SplineTab()
    {
        PL_Keyboard::SetKeyboardState(&m_keys);
        C3DFunction* path = m_peg->GetPegMotionPath();
        short number = -1;
        for (double frame : {0.0, 6.0, 23.0})
            path->MakeKeyPoint(C3DPoint(frame * 10.0, frame, 0.0), frame, number, true, false, 0.0);
        path->AddPoint(false, C3DPoint(100.0, 30.0, 0.0), 11.5, number, false, false, 0.0);
    }
    ~SplineTab() override { PL_Keyboard::SetKeyboardState(nullptr); }

    C3DFunction& Path() { return *m_peg->GetPegMotionPath(); }
    CCatmullPoint& Point(int index) { return *dynamic_cast<CCatmullPoint*>(Path().GetPointList()[index]); }
    int IndexAt(double frame)
    {
        for (std::size_t i = 0; i < Path().GetPointList().size(); ++i)
            if (Path().GetPointList()[i]->m_frame == frame)
                return static_cast<int>(i);
        return -1;
    }

    std::unique_ptr<CSplineTabDlg> Page(double pointFrame)
    {
        std::unique_ptr<CSplineTabDlg> page(
            qobject_cast<CSplineTabDlg*>(LoadForm("forms/SplineTabDlgForm.ui")));
        if (!page)
            return page;
        page->Initialize(&m_doc);
        page->show();
        Select(m_peg);
        SelectPoint(pointFrame);
        return page;
    }
    void SelectPoint(double frame)
    {
        AS_GlobalCellIteratorObservable.SelectSplinePoint(m_peg, IndexAt(frame));
        AS_GlobalCellIteratorObservable.UpdateAllObserver(nullptr, AS_CellIteratorObserverData());
    }
    template <class T> static T* Find(QWidget* page, char const* name)
    {
        return page->findChild<T*>(QLatin1String(name));
    }

    HeldKeys m_keys;
};

TEST_F(SplineTab, FramesShowFromOneWithDecimalsOnlyWhenFractional)
{
    std::unique_ptr<CSplineTabDlg> page = Page(11.5);
    ASSERT_TRUE(page);
    EXPECT_EQ(Find<QLineEdit>(page.get(), "frame")->text(), QStringLiteral("12.50"));
    SelectPoint(6.0);
    EXPECT_EQ(Find<QLineEdit>(page.get(), "frame")->text(), QStringLiteral("7"));
}

TEST_F(SplineTab, FirstAndLastPointsCannotBeLockedRemovedOrShaped)
{
    std::unique_ptr<CSplineTabDlg> page = Page(0.0);
    ASSERT_TRUE(page);
    for (double frame : {0.0, 23.0})
    {
        SelectPoint(frame);
        for (char const* name : {"lockInTime", "removePoint", "tensionSlider", "continuitySlider",
                                 "biasSlider", "tension", "continuity", "bias"})
            EXPECT_FALSE(Find<QWidget>(page.get(), name)->isEnabled()) << name << " at " << frame;
        EXPECT_TRUE(Find<QWidget>(page.get(), "constantKeyFrame")->isEnabled());
    }
    EXPECT_FALSE(Find<QWidget>(page.get(), "nextPoint")->isEnabled());
    SelectPoint(6.0);
    for (char const* name : {"lockInTime", "tensionSlider", "tension"})
        EXPECT_TRUE(Find<QWidget>(page.get(), name)->isEnabled()) << name;
    // Stepping and removal are the scene tools' actions; without them the buttons stay disabled rather than
    // do nothing.
    for (char const* name : {"previousPoint", "nextPoint", "removePoint"})
        EXPECT_FALSE(Find<QWidget>(page.get(), name)->isEnabled()) << name;
}

TEST_F(SplineTab, SliderPositionsMapToValues)
{
    EXPECT_FLOAT_EQ(CSplineTabDlg::SliderValue(750), 0.5f);
    EXPECT_EQ(CSplineTabDlg::SliderPosition(0.25f), 625);
    EXPECT_EQ(CSplineTabDlg::SliderPosition(-1.0f), 0);
    std::unique_ptr<CSplineTabDlg> page = Page(6.0);
    ASSERT_TRUE(page);
    page->SetTension(0.25f);
    EXPECT_EQ(Find<QSlider>(page.get(), "tensionSlider")->value(), 625);
}

TEST_F(SplineTab, ATensionDragIsOneUndoStep)
{
    std::unique_ptr<CSplineTabDlg> page = Page(6.0);
    ASSERT_TRUE(page);
    int const index = IndexAt(6.0);
    float const before = Point(index).GetTension();
    auto* slider = Find<QSlider>(page.get(), "tensionSlider");
    std::size_t const count = Undo().GetUndoCount();
    page->OnTensionSliderPressed();
    for (int position : {600, 700, 750})
    {
        slider->setValue(position);
        page->OnTensionSliderMoved(position);
    }
    EXPECT_FLOAT_EQ(Point(index).GetTension(), 0.5f);
    EXPECT_EQ(Undo().GetUndoCount(), count);
    page->OnTensionSliderReleased();
    EXPECT_EQ(Undo().GetUndoCount(), count + 1);
    EXPECT_EQ(Undo().GetUndoLabel().ToQString(), QStringLiteral("Change Tension"));
    EXPECT_FLOAT_EQ(Point(index).GetTension(), 0.5f);
    ASSERT_TRUE(Undo().Undo());
    EXPECT_FLOAT_EQ(Point(index).GetTension(), before);
}

TEST_F(SplineTab, ShiftAtReleaseGivesEveryPointTheBiasInOneStep)
{
    std::vector<float> before;
    for (std::size_t i = 0; i < Path().GetPointList().size(); ++i)
    {
        Point(static_cast<int>(i)).SetBias(-0.1f * static_cast<float>(i));
        before.push_back(Point(static_cast<int>(i)).GetBias());
    }
    std::unique_ptr<CSplineTabDlg> page = Page(6.0);
    ASSERT_TRUE(page);
    auto* slider = Find<QSlider>(page.get(), "biasSlider");
    std::size_t const count = Undo().GetUndoCount();
    page->OnBiasSliderPressed();
    slider->setValue(900);
    page->OnBiasSliderMoved(900);
    m_keys.m_modifiers = Qt::ShiftModifier;
    slider->setValue(1000);
    page->OnBiasSliderMoved(1000);
    for (std::size_t i = 0; i < before.size(); ++i)
        EXPECT_FLOAT_EQ(Point(static_cast<int>(i)).GetBias(), 1.0f) << i;
    page->OnBiasSliderReleased();
    EXPECT_EQ(Undo().GetUndoCount(), count + 1);
    EXPECT_EQ(Undo().GetUndoLabel().ToQString(), QStringLiteral("Change Bias"));
    ASSERT_TRUE(Undo().Undo());
    for (std::size_t i = 0; i < before.size(); ++i)
        EXPECT_FLOAT_EQ(Point(static_cast<int>(i)).GetBias(), before[i]) << i;
}

TEST_F(SplineTab, ATypedValueOutOfRangeWarnsAndKeepsTheOldValue)
{
    std::unique_ptr<CSplineTabDlg> page = Page(6.0);
    ASSERT_TRUE(page);
    int const index = IndexAt(6.0);
    float const before = Point(index).GetTension();
    std::size_t const count = Undo().GetUndoCount();
    Type(Find<QLineEdit>(page.get(), "tension"), QStringLiteral("1.5"));
    ASSERT_FALSE(m_messages.m_messages.empty());
    EXPECT_EQ(m_messages.m_messages.back(), QStringLiteral("The maximum value is 1.\n[E1131]"));
    EXPECT_EQ(Undo().GetUndoCount(), count);
    EXPECT_FLOAT_EQ(Point(index).GetTension(), before);
    Type(Find<QLineEdit>(page.get(), "tension"), QStringLiteral("0.3"));
    EXPECT_EQ(Undo().GetUndoLabel().ToQString(), QStringLiteral("Change Tension"));
    EXPECT_NEAR(Point(index).GetTension(), 0.3f, 1e-6);
}

// Answers each add-point dialog as it opens; the last step cancels.
void AnswerAddPoint(std::deque<std::pair<QString, int>> entries)
{
    auto pending = std::make_shared<std::deque<std::pair<QString, int>>>(std::move(entries));
    // Gives up after a while, so that no answer outlives its test.
    test_support::RepeatOnTheEventLoop(
        10, 300,
        [pending]
        {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (!dialog || !dialog->isVisible())
                return true;
            auto* buttons = dialog->findChild<UI_OKCancelButtons*>(QStringLiteral("m_OKCancelButtons"));
            if (pending->empty())
            {
                buttons->getCancelButton()->click();
                return false;
            }
            auto const [frame, type] = pending->front();
            pending->pop_front();
            dialog->findChild<QLineEdit*>(QStringLiteral("frame"))->setText(frame);
            dialog->findChild<QComboBox*>(QStringLiteral("type"))->setCurrentIndex(type);
            buttons->getOKButton()->click();
            return true;
        });
}

TEST_F(SplineTab, AddingAPointChecksTheFrameAndTheKind)
{
    std::unique_ptr<CSplineTabDlg> page = Page(6.0);
    ASSERT_TRUE(page);
    std::size_t const points = Path().GetPointList().size();
    // Frames as shown: 8.5 is 0-based 7.5, 7 is the key point at 6.
    AnswerAddPoint({{QStringLiteral("8.5"), 1}, {QStringLiteral("7"), 0}});
    page->OnAddControlPoint();
    ASSERT_EQ(m_messages.m_messages.size(), 2u);
    EXPECT_EQ(m_messages.m_messages[0], QStringLiteral("The frame number must be an integer.\n[E1128]"));
    EXPECT_EQ(m_messages.m_messages[1],
              QStringLiteral("A key frame already exists at this frame number.\n[E1129]"));
    EXPECT_EQ(Path().GetPointList().size(), points);
    EXPECT_EQ(AS_GlobalCellIteratorObservable.GetSelectedSplinePointIndex(), 0);

    AnswerAddPoint({{QStringLiteral("16"), 1}});
    page->OnAddControlPoint();
    EXPECT_EQ(Path().GetPointList().size(), points + 1);
    EXPECT_EQ(Undo().GetUndoLabel().ToQString(), QStringLiteral("Add Point"));
    EXPECT_EQ(Find<QLineEdit>(page.get(), "frame")->text(), QStringLiteral("16"));
}
} // namespace SplineTabTest
