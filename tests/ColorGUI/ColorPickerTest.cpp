// The shared colour picker: taking it over, picks in solid and gradient mode, the window's accessory, and the
// marker editor.

#include "CUI_ColorPickerCtrl.h"
#include "CUI_ColorPickerQt.h"
#include "CUI_GradientView.h"
#include "ColorTestSupport.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QColorDialog>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTest>
#include <gtest/gtest.h>

namespace ColorPickerTest
{
class Listener : public CUI_ColorPickerListener
{
public:
    void OnAdvancedColorPickerClosed(CM_SingleVersionColor const& colour) override
    {
        m_closed.push_back(colour.GetRgba());
    }
    void OnColorPickerChange(CM_SingleVersionColor const& colour) override
    {
        m_changes.push_back(colour.GetRgba());
        m_types.push_back(colour.GetColor().GetColorType());
    }
    void OnColorTypeChange(bool gradient) override { m_typeChanges.push_back(gradient); }

    std::vector<CM_Rgba> m_changes;
    std::vector<CM_Color::enColorType> m_types;
    std::vector<bool> m_typeChanges;
    std::vector<CM_Rgba> m_closed;
};

CM_SingleVersionColor Gradient(CM_Color::enColorType type,
                               std::vector<std::pair<double, CM_Rgba>> const& markers)
{
    CM_SingleVersionColor colour(UT_String("Sky"), type, -1, false);
    for (auto const& [position, rgba] : markers)
        colour.GetColor().AddColorMarker(colour.GetStyle(), CM_GradientData(position, rgba));
    return colour;
}

std::vector<CM_GradientData> Markers(CM_SingleVersionColor const& colour)
{
    return std::vector<CM_GradientData>(colour.GetColor().Begin(colour.GetStyle()),
                                        colour.GetColor().End(colour.GetStyle()));
}

// Mouse events straight to the view, which need not be on screen.
void Send(QWidget& view, QEvent::Type type, QPointF point)
{
    Qt::MouseButton const button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    Qt::MouseButtons const held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, point, view.mapToGlobal(point), button, held, Qt::NoModifier);
    QApplication::sendEvent(&view, &event);
}

void Click(QWidget& view, QPointF point)
{
    Send(view, QEvent::MouseButtonPress, point);
    Send(view, QEvent::MouseButtonRelease, point);
}

CM_Rgba const kRed(255, 0, 0, 255);
CM_Rgba const kBlue(0, 0, 255, 255);
CM_Rgba const kGreen(0, 255, 0, 255);

class PickerTest : public ::testing::Test
{
protected:
    ~PickerTest() override { CUI_ColorPickerCtrl::Destroy(); }

    CUI_ColorPickerCtrl& Picker() { return *CUI_ColorPickerCtrl::GetInstance(); }
    CUI_ColorPickerQt& Window() { return *static_cast<CUI_ColorPickerQt*>(Picker().GetInterface()); }
    // The user picks a colour in the dialog.
    void UserPicks(CM_Rgba const& c) { Window().ColorDialog()->setCurrentColor(QColor(c.r, c.g, c.b, c.a)); }

    color_test::ColorFixture m_fixture;
    Listener m_listener;
};
} // namespace ColorPickerTest

using namespace ColorPickerTest;

TEST_F(PickerTest, TakingOverWithSolidRedCallsNobodyAndPreparesALinearGradient)
{
    Picker().SetListener(&m_listener, CUI_MakeSolidColor(UT_String("Red"), kRed), true);
    EXPECT_TRUE(m_listener.m_changes.empty());
    EXPECT_TRUE(m_listener.m_typeChanges.empty());
    EXPECT_EQ(Picker().GetColorType(), eSolidColor);
    EXPECT_FALSE(Picker().IsGradient());
    std::vector<CM_GradientData> const markers = Markers(*Picker().GetGradient());
    ASSERT_EQ(markers.size(), 2u);
    EXPECT_EQ(markers[0].m_rgba, kRed);
    EXPECT_EQ(markers[1].m_rgba, kRed);
    EXPECT_EQ(Picker().GetGradient()->GetColor().GetColorType(), eLinearGradient);
    EXPECT_EQ(Picker().GetSelectedMarkerID(), markers[0].m_id);
    // The window shows the colour and its name; the accessory is attached with the alpha channel.
    EXPECT_EQ(Window().ColorDialog()->currentColor(), QColor(255, 0, 0));
    EXPECT_EQ(Window().NameField()->text(), QStringLiteral("Red"));
    EXPECT_TRUE(Window().WantsGradient());
    EXPECT_TRUE(Window().ColorDialog()->testOption(QColorDialog::ShowAlphaChannel));
    EXPECT_FALSE(Window().GradientBox()->isChecked());
    EXPECT_TRUE(m_listener.m_changes.empty()) << "setting the dialog's colour is no pick";
}

TEST_F(PickerTest, PicksReachTheClientAsSolidColoursAndEightBitValuesRoundTrip)
{
    Picker().SetListener(&m_listener, CUI_MakeSolidColor(UT_String("Red"), kRed), true);
    for (CM_Rgba const& c : {CM_Rgba(1, 2, 3, 255), CM_Rgba(254, 127, 128, 200), CM_Rgba(0, 0, 0, 1)})
    {
        m_listener.m_changes.clear();
        UserPicks(c);
        // Setting the dialog's colour and alpha at once reports them one after the other.
        ASSERT_FALSE(m_listener.m_changes.empty());
        EXPECT_EQ(m_listener.m_changes.back(), c);
        EXPECT_EQ(Picker().GetCurrentColor().GetRgba(), c);
        // And back: the program sets it, the dialog shows exactly it.
        Picker().SetCurrentColor(CUI_MakeSolidColor(UT_String("x"), c));
        QColor const shown = Window().ColorDialog()->currentColor();
        EXPECT_EQ(CM_Rgba(shown.red(), shown.green(), shown.blue(), shown.alpha()), c);
    }
}

TEST_F(PickerTest, GradientModeChangesOnlyTheSelectedMarkerAndReportsTheSolidPick)
{
    CM_SingleVersionColor const radial = Gradient(eRadialGradient, {{0.0, kRed}, {0.5, kGreen}, {1.0, kRed}});
    Picker().SetListener(&m_listener, radial, true);
    EXPECT_TRUE(Picker().IsGradient());
    EXPECT_TRUE(Window().GradientBox()->isChecked());
    EXPECT_EQ(Window().GradientTypes()->checkedId(), 1);
    std::vector<CM_GradientData> before = Markers(*Picker().GetGradient());
    EXPECT_EQ(Picker().GetSelectedMarkerID(), before[0].m_id);

    UserPicks(kBlue);
    ASSERT_EQ(m_listener.m_changes.size(), 1u);
    EXPECT_EQ(m_listener.m_changes[0], kBlue);
    EXPECT_EQ(m_listener.m_types[0], eSolidColor);
    std::vector<CM_GradientData> const after = Markers(*Picker().GetGradient());
    ASSERT_EQ(after.size(), 3u);
    EXPECT_EQ(after[0].m_rgba, kBlue);
    EXPECT_EQ(after[0].m_pos, 0.0);
    EXPECT_EQ(after[1], before[1]);
    EXPECT_EQ(after[2], before[2]);
    EXPECT_EQ(Picker().GetColorType(), eRadialGradient);

    // Off: the current colour becomes the selected marker's, and one type change is reported.
    Window().GradientBox()->click();
    EXPECT_EQ(m_listener.m_typeChanges, std::vector<bool>{false});
    EXPECT_EQ(Picker().GetColorType(), eSolidColor);
    EXPECT_EQ(Picker().GetCurrentColor().GetRgba(), kBlue);
}

TEST_F(PickerTest, AClientWithoutGradientsGetsNoAccessoryAndCannotTickTheBox)
{
    CM_SingleVersionColor const gradient = Gradient(eLinearGradient, {{0.0, kGreen}, {1.0, kRed}});
    Picker().SetListener(&m_listener, gradient, false);
    EXPECT_EQ(Picker().GetColorType(), eSolidColor);
    EXPECT_EQ(Picker().GetCurrentColor().GetRgba(), kGreen);
    EXPECT_FALSE(Picker().IsGradient());
    EXPECT_FALSE(Window().WantsGradient());
    EXPECT_TRUE(Window().Accessory()->isHidden());
    EXPECT_FALSE(Window().ColorDialog()->testOption(QColorDialog::ShowAlphaChannel));
    Picker().OnGradient(true);
    EXPECT_TRUE(m_listener.m_typeChanges.empty());
    EXPECT_FALSE(Picker().IsGradient());
}

TEST_F(PickerTest, RadialRowTurnsTheGradientRadialAndNotifiesOnce)
{
    Picker().SetListener(&m_listener, Gradient(eLinearGradient, {{0.0, kRed}, {1.0, kBlue}}), true);
    Window().GradientTypes()->button(1)->click();
    EXPECT_EQ(Picker().GetGradient()->GetColor().GetColorType(), eRadialGradient);
    EXPECT_EQ(m_listener.m_changes.size(), 1u);
    Window().RedrawGradient();
    EXPECT_EQ(Window().GradientTypes()->checkedId(), 1);
}

TEST_F(PickerTest, ReleasingClosesTheWindowAndLaterPicksReachNobody)
{
    Picker().SetListener(&m_listener, CUI_MakeSolidColor(UT_String("Red"), kRed), true);
    Picker().Show();
    EXPECT_TRUE(Window().Window()->isVisible());
    Picker().SetListener(nullptr, false);
    EXPECT_FALSE(Window().Window()->isVisible());
    UserPicks(kBlue);
    EXPECT_TRUE(m_listener.m_changes.empty());
    EXPECT_TRUE(m_listener.m_closed.empty()) << "a client that lets go is not called back";
}

TEST_F(PickerTest, ClosingTheWindowHandsTheClientItsLastColour)
{
    Picker().SetListener(&m_listener, CUI_MakeSolidColor(UT_String("Red"), kRed), false);
    Picker().Show();
    UserPicks(kGreen);
    Window().Window()->close();
    ASSERT_EQ(m_listener.m_closed.size(), 1u);
    EXPECT_EQ(m_listener.m_closed[0], kGreen);
}

TEST(CUI_ColorPickerCtrl, DestroyWithoutPickerDoesNothing)
{
    CUI_ColorPickerCtrl::Destroy();
    CUI_ColorPickerCtrl::Destroy();
    SUCCEED();
}

TEST_F(PickerTest, MarkerEditorAddsUpToEightAndKeepsAtLeastTwo)
{
    Picker().SetListener(&m_listener, Gradient(eLinearGradient, {{0.0, kRed}, {1.0, kBlue}}), true);
    CUI_GradientView& view = *Window().GradientView();
    view.resize(212, 60);
    QResizeEvent resize(view.size(), QSize());
    QApplication::sendEvent(&view, &resize);
    ASSERT_TRUE(view.IsEnabledForEditing());
    int const bandY = view.height() - 5;

    // A click in the band between the markers adds a third, selected, of the selected marker's colour.
    m_listener.m_changes.clear();
    Click(view, QPointF(106, bandY));
    std::vector<CM_GradientData> markers = Markers(*Picker().GetGradient());
    ASSERT_EQ(markers.size(), 3u);
    EXPECT_NEAR(markers[1].m_pos, 0.5, 0.01);
    EXPECT_EQ(markers[1].m_rgba, kRed);
    EXPECT_EQ(Picker().GetSelectedMarkerID(), markers[1].m_id);
    EXPECT_EQ(m_listener.m_changes.size(), 1u);

    for (int x : {30, 50, 70, 130, 150, 170, 190})
        Click(view, QPointF(x, bandY));
    EXPECT_EQ(Markers(*Picker().GetGradient()).size(), 8u) << "a ninth is refused";

    // With two markers, dragging one up off the band keeps both, and the client still hears of it.
    Picker().SetListener(&m_listener, Gradient(eLinearGradient, {{0.0, kRed}, {1.0, kBlue}}), true);
    m_listener.m_changes.clear();
    Send(view, QEvent::MouseButtonPress, QPointF(6, bandY));
    Send(view, QEvent::MouseMove, QPointF(6, 2));
    Send(view, QEvent::MouseButtonRelease, QPointF(6, 2));
    EXPECT_EQ(Markers(*Picker().GetGradient()).size(), 2u);
    EXPECT_EQ(m_listener.m_changes.size(), 1u);
}

TEST_F(PickerTest, DraggingAMarkerPinsItAtTheEndsAndTakingItOffSelectsTheNext)
{
    Picker().SetListener(&m_listener, Gradient(eLinearGradient, {{0.0, kRed}, {0.5, kGreen}, {1.0, kBlue}}),
                         true);
    CUI_GradientView& view = *Window().GradientView();
    view.resize(212, 60);
    QResizeEvent resize(view.size(), QSize());
    QApplication::sendEvent(&view, &resize);
    int const bandY = view.height() - 5;
    auto drag = [&](QPointF to) { Send(view, QEvent::MouseMove, to); };
    auto position = [&](int id)
    {
        CM_SingleVersionColor const& g = *Picker().GetGradient();
        return g.GetColor().GetColorMarker(g.GetStyle(), id).m_pos;
    };
    // Select the middle marker and drag it past either end: it is pinned there.
    Send(view, QEvent::MouseButtonPress, QPointF(view.GetXPos(0.5), bandY));
    int const green = Picker().GetSelectedMarkerID();
    drag(QPointF(400, bandY));
    EXPECT_DOUBLE_EQ(position(green), 1.0);
    drag(QPointF(-50, bandY + 3));
    EXPECT_DOUBLE_EQ(position(green), 0.0);
    drag(QPointF(view.GetXPos(0.75), bandY));
    std::vector<CM_GradientData> markers = Markers(*Picker().GetGradient());
    ASSERT_EQ(markers.size(), 3u);
    int const blue = markers[2].m_id;
    // Up off the band: removed, and the marker that followed it is selected.
    drag(QPointF(100, 1));
    markers = Markers(*Picker().GetGradient());
    ASSERT_EQ(markers.size(), 2u);
    EXPECT_EQ(Picker().GetSelectedMarkerID(), blue);
    // Back down in the same drag: it returns with its colour under the pointer.
    drag(QPointF(view.GetXPos(0.25), bandY));
    markers = Markers(*Picker().GetGradient());
    ASSERT_EQ(markers.size(), 3u);
    EXPECT_EQ(markers[1].m_rgba, kGreen);
    EXPECT_NEAR(markers[1].m_pos, 0.25, 0.01);
    Send(view, QEvent::MouseButtonRelease, QPointF(view.GetXPos(0.25), bandY));
}

TEST_F(PickerTest, RedToBlueGradientLooksAsItsReference)
{
    Picker().SetListener(&m_listener, Gradient(eLinearGradient, {{0.0, kRed}, {1.0, kBlue}}), true);
    CUI_GradientView& view = *Window().GradientView();
    view.resize(212, 48);
    QResizeEvent resize(view.size(), QSize());
    QApplication::sendEvent(&view, &resize);
    EXPECT_TRUE(color_test::MatchesReference(view.grab().toImage(), "gradient-red-blue.png"));
    CUI_ColorRectView& swatch = *Window().ColorRectView();
    swatch.resize(48, 32);
    EXPECT_TRUE(color_test::MatchesReference(swatch.grab().toImage(), "gradient-swatch-red-blue.png"));
}
