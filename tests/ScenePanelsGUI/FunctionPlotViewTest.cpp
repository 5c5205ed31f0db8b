// The function plot on its own: its mapping between world and pixels, zoom bounds, fitting, ruler steps, the
// arrow and zoom tools under real mouse events, and what it paints.

#include "CFunctionAdapter.h"
#include "CRuler.h"
#include "CSpline.h"
#include "CViewArea.h"
#include "PL_Keyboard.h"
#include "ScenePanelsTestSupport.h"

#include <QApplication>
#include <QFont>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QVBoxLayout>
#include <cmath>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace FunctionPlotViewTest
{
class NoKeys : public PL_KeyboardState
{
public:
    Qt::KeyboardModifiers CurrentModifiers() const override { return m_modifiers; }
    bool IsSpaceDown() const override { return false; }
    Qt::KeyboardModifiers m_modifiers = Qt::NoModifier;
};

// A plot of 440 x 330 pixels over a rotation function with keys at frames 0 (value 0), 10 (value 50) and
// 20 (value 20), its ruler laid over it as the editor lays it.
class Plot : public ::testing::Test
{
protected:
    Plot()
        : m_function(new CSpline()), m_ruler(new CRuler(CRuler::eBoth, nullptr, "ruler")),
          m_view(m_ruler, nullptr, "view", nullptr), m_adapter(&m_box)
    {
        PL_Keyboard::SetKeyboardState(&m_keys);
        m_function->MakeKeyPoint(0, 0.0, false, 0, true);
        m_function->MakeKeyPoint(10, 50.0, false, 0, true);
        m_function->MakeKeyPoint(20, 20.0, false, 0, true);
        // Visible handles: the first key's right one, both of the middle key, the last key's left one.
        m_function->MoveControlPoint(1, CFunctionBase::PointModeG0, 4.0, 10.0);
        m_function->MoveControlPoint(2, CFunctionBase::PointModeG0, 7.0, 50.0);
        m_function->MoveControlPoint(3, CFunctionBase::PointModeG0, 13.0, 50.0);
        m_function->MoveControlPoint(4, CFunctionBase::PointModeG0, 17.0, 20.0);
        m_box.Replace(m_function);
        m_ruler->setParent(&m_view);
        auto* layout = new QVBoxLayout(&m_view);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(m_ruler);
        m_view.resize(440, 330);
        m_view.show();
        m_view.InitArea(false);
        m_view.computeMatrices();
    }
    ~Plot() override { PL_Keyboard::SetKeyboardState(nullptr); }

    void Show(double x0, double y0, double w, double h)
    {
        m_view.SetAdapter(&m_adapter);
        m_view.SetWindowPosition(x0, y0, w, h);
    }

    QPoint At(double frame, double value) const
    {
        VS_Vector const d = m_view.WtoD(frame, value);
        return QPoint(static_cast<int>(d.x), static_cast<int>(d.y));
    }

    void Press(QPoint p)
    {
        QMouseEvent event(QEvent::MouseButtonPress, p, m_view.mapToGlobal(p), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QApplication::sendEvent(&m_view, &event);
    }
    void Move(QPoint p)
    {
        QMouseEvent event(QEvent::MouseMove, p, m_view.mapToGlobal(p), Qt::NoButton, Qt::LeftButton,
                          Qt::NoModifier);
        QApplication::sendEvent(&m_view, &event);
    }
    void Release(QPoint p)
    {
        QMouseEvent event(QEvent::MouseButtonRelease, p, m_view.mapToGlobal(p), Qt::LeftButton, Qt::NoButton,
                          Qt::NoModifier);
        QApplication::sendEvent(&m_view, &event);
    }

    QImage Picture()
    {
        QPixmap pixmap(m_view.size());
        m_view.PaintInto(pixmap);
        return pixmap.toImage();
    }

    NoKeys m_keys;
    CSpline* m_function;
    CFunctionBox m_box;
    CRuler* m_ruler;
    CViewArea m_view;
    CRotationFunctionAdapter m_adapter;
};

TEST_F(Plot, TheWindowStartsNoFurtherLeftThanAQuarterFrame)
{
    m_view.SetWindowPosition(-5, 0, 100, 10);
    double x0 = 0, y0 = 0, w = 0, h = 0;
    m_view.GetWindowPosition(x0, y0, w, h);
    EXPECT_DOUBLE_EQ(x0, -0.25);
    EXPECT_DOUBLE_EQ(w, 100.0);
}

TEST_F(Plot, MapsWorldToPixelsByTheClosedFormAndBack)
{
    m_view.SetWindowPosition(2, -10, 40, 80);
    m_view.SetScale(1.5, 0.75);
    m_view.SetTranslate(3, -4);
    QRect const p = m_view.PlotRect();
    ASSERT_EQ(p, QRect(QPoint(10, 10), QPoint(429, 319)));
    double const pw = p.width(), ph = p.height();
    double const cx = 2 + 20 - 3, cy = -10 + 40 + 4;
    for (auto [x, y] : {std::pair{0.0, 0.0}, std::pair{17.5, 33.0}, std::pair{-6.0, -21.0}})
    {
        VS_Vector const d = m_view.WtoD(x, y);
        EXPECT_NEAR(d.x, p.left() + 30 + ((x - cx) * 1.5 + 20) * (pw - 30) / 40, 0.01);
        EXPECT_NEAR(d.y, p.top() + 30 + (40 - (y - cy) * 0.75) * (ph - 30) / 80, 0.01);
        VS_Vector const back = m_view.DtoW(d.x, d.y);
        EXPECT_NEAR(back.x, x, 1e-3);
        EXPECT_NEAR(back.y, y, 1e-3);
    }
    // At unit scale and no pan the window fills the plot from its 30-pixel margin to the far edges.
    m_view.SetScale(1, 1);
    m_view.SetTranslate(0, 0);
    EXPECT_NEAR(m_view.WtoD(2, 70).x, p.left() + 30, 0.01);
    EXPECT_NEAR(m_view.WtoD(42, -10).x, p.right() + 1, 0.01);
    EXPECT_NEAR(m_view.WtoD(42, -10).y, p.bottom() + 1, 0.01);
}

TEST_F(Plot, ZoomStepsStopAtTheirBounds)
{
    for (int i = 0; i < 16; ++i)
        m_view.Zoom(false, true);
    double sx = 0, sy = 0;
    m_view.GetScale(sx, sy);
    EXPECT_NEAR(sx, std::pow(1.25, 15), 1e-9);
    m_view.SetScale(1, 1);
    for (int i = 0; i < 16; ++i)
        m_view.Zoom(true, true);
    m_view.GetScale(sx, sy);
    EXPECT_NEAR(sy, std::pow(0.8, 15), 1e-9);
    // Unequal scales stop at the first axis that reaches its bound.
    m_view.SetScale(25, 1);
    m_view.Zoom(false, true);
    m_view.GetScale(sx, sy);
    EXPECT_DOUBLE_EQ(sx, 25.0);
    EXPECT_DOUBLE_EQ(sy, 1.0);
}

TEST_F(Plot, AZoomAtTheLowerBoundStillFollowsTheMouse)
{
    Show(0, 0, 20, 60);
    m_view.SetScale(0.035, 0.035);
    m_view.SetLastMousePosition(QPoint(300, 100));
    QSignalSpy expand(&m_view, &CViewArea::ViewAreaExpand);
    m_view.Zoom(true, false);
    double sx = 0, sy = 0, tx = 0, ty = 0;
    m_view.GetScale(sx, sy);
    m_view.GetTranslate(tx, ty);
    EXPECT_DOUBLE_EQ(sx, 0.035);
    EXPECT_NE(tx, 0.0);
    EXPECT_EQ(expand.count(), 1);
}

TEST_F(Plot, FittingWidensAFlatOrShortFunctionToFourUnits)
{
    CSpline* flat = new CSpline();
    flat->MakeKeyPoint(0, 5.0, false, 0, true);
    flat->MakeKeyPoint(10, 5.0, false, 0, true);
    m_box.Replace(flat);
    Show(0, 0, 10, 10);
    double x0 = 0, y0 = 0, w = 0, h = 0;
    m_view.ResetTransform(x0, y0, w, h);
    EXPECT_NEAR(h, 4.0, 1e-9);
    EXPECT_NEAR(y0, 3.0, 1e-9);

    // Scene frames 10 to 11: the function starts at frame 10.
    CSpline* shortOne = new CSpline();
    shortOne->MakeKeyPoint(0, 1.0, false, 0, true);
    shortOne->MakeKeyPoint(1, 2.0, false, 0, true);
    m_box.Replace(shortOne);
    m_view.SetStartFrame(10);
    m_view.ResetTransform(x0, y0, w, h);
    EXPECT_NEAR(x0, 8.5, 1e-6);
    EXPECT_NEAR(x0 + w, 12.5, 1e-6);
}

TEST_F(Plot, RulerStepsKeepLabelsApartAndAboveAMinimum)
{
    // The widget's height spans 400 value units: at least 33 per step, so the angle list gives 45.
    double const h = 400.0 * (m_view.PlotRect().height() - 30) / m_view.height();
    m_view.m_angleSteps = true;
    m_view.SetWindowPosition(0, 0, 30.0 * (m_view.PlotRect().width() - 30) / m_view.width(), h);
    EXPECT_DOUBLE_EQ(m_view.VerticalStep(), 45.0);
    // 30 frames across: never a step of 1.
    EXPECT_GE(m_view.HorizontalStep(), 2.0);
    m_view.m_angleSteps = false;
    m_view.computeMatrices();
    EXPECT_DOUBLE_EQ(m_view.VerticalStep(), 50.0);
    EXPECT_DOUBLE_EQ(m_ruler->Step(CRuler::eVertical), 50.0);
}

TEST_F(Plot, NothingSelectedGivesARelativeFrameOfMinusOneLessTheStart)
{
    Show(0, 0, 30, 60);
    m_view.SetStartFrame(7);
    m_view.InitArea(false);
    EXPECT_EQ(m_view.GetSelectionType(), 0u);
    EXPECT_EQ(m_view.GetRelativeFrameNumber(), -1 - 7);
}

TEST_F(Plot, APressUpToFivePixelsOutsideThePlotSelects)
{
    Show(0, 0, 30, 60);
    QSignalSpy spy(&m_view, &CViewArea::ViewAreaSelChanged);
    QRect const p = m_view.PlotRect();
    Press(QPoint(p.left() - 6, 200));
    Release(QPoint(p.left() - 6, 200));
    EXPECT_EQ(spy.count(), 0);
    Press(QPoint(p.left() - 5, 200));
    Release(QPoint(p.left() - 5, 200));
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(m_view.GetSelectionType(), 2u);
}

TEST_F(Plot, TheNearerOfTwoKeysWins)
{
    CSpline* close = new CSpline();
    close->MakeKeyPoint(10, 0.0, false, 0, true);
    close->MakeKeyPoint(11, 0.0, false, 0, true);
    m_box.Replace(close);
    // Three pixels a frame and 28 a unit: the keys stand at (70, 180) and (73, 180).
    Show(0, -5, 130, 10);
    ASSERT_EQ(At(10, 0), QPoint(70, 180));
    ASSERT_EQ(At(11, 0), QPoint(73, 180));
    Press(QPoint(73, 184));
    Release(QPoint(73, 184));
    EXPECT_EQ(m_view.GetSelectionType(), 1u);
    EXPECT_EQ(m_view.GetPointNumber(), 1);
    Press(QPoint(70, 184));
    Release(QPoint(70, 184));
    EXPECT_EQ(m_view.GetPointNumber(), 0);
}

TEST_F(Plot, AKeyAtTheNearestFrameIsSelectedButNotDirectly)
{
    Show(0, -100, 30, 200);
    QPoint const key = At(10, 50);
    Press(QPoint(key.x(), key.y() + 30));
    EXPECT_EQ(m_view.GetSelectionType(), 1u);
    EXPECT_EQ(m_view.GetPointNumber(), 1);
    EXPECT_FALSE(m_view.InMoveMode());
    Move(QPoint(key.x() + 60, key.y() + 30));
    Release(QPoint(key.x() + 60, key.y() + 30));
    // The drag scrubbed frames; the key kept its value.
    EXPECT_EQ(m_view.GetSelectionType(), 2u);
    EXPECT_DOUBLE_EQ(m_box.Get()->GetPointList()->at(1)->Value(), 50.0);
}

TEST_F(Plot, ADraggedKeyTakesValuesInHundredthsWithinBounds)
{
    Show(0, -100, 30, 200);
    QPoint const key = At(10, 50);
    Press(key);
    ASSERT_EQ(m_view.GetSelectionType(), 1u);
    ASSERT_TRUE(m_view.InMoveMode());
    QPoint const target(key.x(), key.y() - 37);
    Move(target);
    // Each drag step starts again from a copy of the function taken at the press.
    double const value = m_box.Get()->GetPointList()->at(1)->Value();
    EXPECT_NEAR(value * 100.0, std::round(value * 100.0), 1e-6);
    VS_Vector const w = m_view.DtoW(target.x(), target.y());
    EXPECT_NEAR(value, w.y, 0.011);
    EXPECT_DOUBLE_EQ(m_box.Get()->GetPointList()->at(1)->Frame(), 10.0);
    Release(target);
    EXPECT_FALSE(m_view.InMoveMode());
    // A drag far beyond the top stops at the function's own limit; the plot never asks for more than 700000.
    m_view.SetScale(0.034, 0.00001);
    Press(At(10, value));
    Move(QPoint(At(10, value).x(), -20000));
    Release(QPoint(At(10, value).x(), -20000));
    EXPECT_LE(m_box.Get()->GetPointList()->at(1)->Value(), 700000.0);
}

TEST_F(Plot, ARubberBandZoomIsCappedAtThirtyTimes)
{
    Show(0, 0, 100, 100);
    m_view.SetTool(SUI_FECommon::eZoom);
    QPoint const from = At(10, 60);
    QPoint const to(from.x() + 20, from.y() + 20);
    Press(from);
    Move(to);
    Release(to);
    double sx = 0, sy = 0;
    m_view.GetScale(sx, sy);
    EXPECT_GT(sx, 5.0);
    EXPECT_LE(sx, 30.0);
    // A click without movement zooms in one step around the press.
    m_view.SetScale(1, 1);
    m_view.SetTranslate(0, 0);
    Press(from);
    Release(from);
    m_view.GetScale(sx, sy);
    EXPECT_DOUBLE_EQ(sx, 1.25);
}

TEST_F(Plot, TheGrabberMovesTheContentWithTheMouse)
{
    Show(0, 0, 30, 60);
    m_view.SetTool(SUI_FECommon::eGrabber);
    QPoint const from = At(10, 20);
    Press(from);
    Move(from + QPoint(56, 0));
    Release(from + QPoint(56, 0));
    QPoint const moved = At(10, 20);
    EXPECT_NEAR(moved.x(), from.x() + 56, 1);
    EXPECT_NEAR(moved.y(), from.y(), 1);
}

TEST_F(Plot, PaintsTheCurveGreenFromFrameZeroAndTheFrameIndicatorBlue)
{
    CSpline* late = new CSpline();
    late->MakeKeyPoint(0, 30.0, false, 0, true);
    late->MakeKeyPoint(10, 30.0, false, 0, true);
    m_box.Replace(late);
    m_view.SetStartFrame(10);
    Show(0, 0, 30, 60);
    m_view.SetSelection(25, 0, false);
    ASSERT_EQ(m_view.GetSelectionType(), 2u);
    QImage const picture = Picture();
    // Flat at value 30 from absolute frame 0 to the first key at frame 10.
    QPoint const early = At(5, 30);
    bool green = false;
    for (int dy = -1; dy <= 1; ++dy)
        green = green || picture.pixelColor(early.x(), early.y() + dy) == QColor(0, 192, 0);
    EXPECT_TRUE(green);
    QPoint const indicator = At(25, 10);
    bool blue = false;
    for (int dx = -1; dx <= 1; ++dx)
        blue = blue || picture.pixelColor(indicator.x() + dx, indicator.y()) == QColor(0, 0, 192);
    EXPECT_TRUE(blue);
}

TEST_F(Plot, ALongFunctionPaintsAsIfItWereDiscretisedWhole)
{
    CSpline* wave = new CSpline();
    for (int k = 0; k < 200; ++k)
        wave->MakeKeyPoint(k * 3, 40.0 * std::sin(k * 0.7), false, 0, false);
    m_box.Replace(wave);
    // The start, the middle and the end of the function in view.
    for (double left : {0.0, 250.0, 560.0})
    {
        Show(left, -60, 60, 120);
        QImage const visibleOnly = Picture();
        // The spline itself, not behind its adapter, is always discretised whole.
        m_view.SetAdapter(wave);
        QImage const whole = Picture();
        EXPECT_EQ(visibleOnly, whole) << left;
    }
    m_view.SetAdapter(&m_adapter);
}

TEST_F(Plot, TheFirstKeyShowsOnlyItsRightHandle)
{
    Show(-5, -30, 30, 100);
    Press(At(0, 0));
    Release(At(0, 0));
    ASSERT_EQ(m_view.GetPointNumber(), 0);
    CFunctionPoint* key = m_box.Get()->GetPointList()->at(0);
    ASSERT_NE(key->GetRightControlPoint(), nullptr);
    QImage const picture = Picture();
    CUIControlPoint const* right = key->GetRightControlPoint();
    QPoint const handle = At(right->m_position.x, right->m_position.y);
    EXPECT_EQ(picture.pixelColor(handle), QColor(0, 128, 0));
    EXPECT_EQ(picture.pixelColor(At(0, 0) + QPoint(-1, -1)), QColor(255, 0, 255));
    int handles = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < At(0, 0).x() - 5; ++x)
            handles += picture.pixelColor(x, y) == QColor(0, 128, 0);
    EXPECT_EQ(handles, 0);
}

TEST_F(Plot, LooksAsItsReferenceWithGridAndASelectedKey)
{
    QFont const saved = QApplication::font();
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(12);
    QApplication::setFont(font);
    {
        CRuler* ruler = new CRuler(CRuler::eBoth, nullptr, "ruler");
        CViewArea view(ruler, nullptr, "plot", nullptr);
        ruler->setParent(&view);
        auto* layout = new QVBoxLayout(&view);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(ruler);
        view.resize(440, 330);
        view.show();
        view.InitArea(false);
        view.ActivateHRuler(UT_String("Frames"));
        view.ActivateVRuler(UT_String("Degrees"));
        view.m_angleSteps = true;
        view.SetAdapter(&m_adapter);
        view.SetGrid(true);
        view.SetWindowPosition(0, -10, 22, 70);
        view.SetSelection(10, 0, false);
        EXPECT_EQ(view.GetSelectionType(), 1u);
        EXPECT_TRUE(
            scene_panels_test::MatchesReference(view.grab().toImage(), "function-plot.png", 16, 0.02));
    }
    QApplication::setFont(saved);
}

TEST_F(Plot, CommandDragRetimesAKeyAndOptionDragCopiesIt)
{
    Show(0, -100, 30, 200);
    auto const frames = [this]
    {
        std::vector<double> f;
        for (CFunctionPoint const* p : *m_box.Get()->GetPointList())
            f.push_back(p->Frame());
        return f;
    };
    double const perFrame = m_view.WtoD(1, 0).x - m_view.WtoD(0, 0).x;
    QPoint const key = At(10, 50);
    m_keys.m_modifiers = Qt::ControlModifier;
    Press(key);
    ASSERT_TRUE(m_view.InTimingMode());
    // A drag starts within 10 pixels of its key.
    Move(key + QPoint(2, 0));
    Move(key + QPoint(static_cast<int>(perFrame * 3), 0));
    EXPECT_EQ(frames(), (std::vector<double>{0, 13, 20}));
    EXPECT_EQ(m_view.GetPointNumber(), 1);
    EXPECT_EQ(m_view.GetAbsoluteFrameNumber(), 13);
    // Back onto the frame of the press: the function is as it was.
    Move(key);
    EXPECT_EQ(frames(), (std::vector<double>{0, 10, 20}));
    Release(key);
    EXPECT_FALSE(m_view.InTimingMode());

    m_keys.m_modifiers = Qt::AltModifier;
    Press(key);
    ASSERT_TRUE(m_view.InDuplicateMode());
    Move(key + QPoint(2, 0));
    Move(key + QPoint(static_cast<int>(perFrame * 4), 0));
    Move(key + QPoint(static_cast<int>(perFrame * 5), 0));
    // Each step starts again from the press: one copy, at the last frame reached.
    EXPECT_EQ(frames(), (std::vector<double>{0, 10, 15, 20}));
    Release(key + QPoint(static_cast<int>(perFrame * 5), 0));
    m_keys.m_modifiers = Qt::NoModifier;
}

TEST_F(Plot, TheRulersLabelFramesFromOneAndValuesWithSignsAndThePegOffset)
{
    EXPECT_EQ(CRuler::FrameLabel(0), QStringLiteral("1"));
    EXPECT_EQ(CRuler::FrameLabel(-1), QStringLiteral("0"));
    EXPECT_EQ(CRuler::FrameLabel(9.6), QStringLiteral("11"));
    EXPECT_EQ(m_ruler->ValueLabel(-5), QStringLiteral("-5"));
    m_view.SetNegPosLabel(true, UT_String(" S"), UT_String(" N"));
    EXPECT_EQ(m_ruler->ValueLabel(-5), QStringLiteral("5 S"));
    EXPECT_EQ(m_ruler->ValueLabel(5), QStringLiteral("5 N"));
    EXPECT_EQ(m_ruler->ValueLabel(0), QStringLiteral("0"));
    // The offset reaches the ruler at the next matrix computation, in display units.
    m_view.SetPegOffset(100);
    EXPECT_DOUBLE_EQ(m_ruler->PegOffset(CRuler::eVertical), 0.0);
    m_view.computeMatrices();
    EXPECT_DOUBLE_EQ(m_ruler->PegOffset(CRuler::eVertical), 100.0);
    m_view.SetConversionParameter(true, 0, 1);
    m_view.SetUseAngleForConversion(true);
    m_view.SetPegOffset(180);
    m_view.computeMatrices();
    EXPECT_NEAR(m_ruler->PegOffset(CRuler::eVertical), 3.14159265, 1e-6);
}

TEST_F(Plot, WithOptionHeldTheZoomToolZoomsOutOneStepHoweverLongTheDrag)
{
    Show(0, 0, 100, 100);
    m_view.SetTool(SUI_FECommon::eZoom);
    m_keys.m_modifiers = Qt::AltModifier;
    QPoint const from = At(10, 60);
    Press(from);
    Move(from + QPoint(120, 90));
    Release(from + QPoint(120, 90));
    m_keys.m_modifiers = Qt::NoModifier;
    double sx = 0, sy = 0;
    m_view.GetScale(sx, sy);
    EXPECT_DOUBLE_EQ(sx, 0.8);
    EXPECT_DOUBLE_EQ(sy, 0.8);
    // The world point under the press keeps its place on the screen.
    VS_Vector const there = m_view.WtoD(10, 60);
    EXPECT_NEAR(there.x, from.x(), 1.0);
    EXPECT_NEAR(there.y, from.y(), 1.0);
}
} // namespace FunctionPlotViewTest
