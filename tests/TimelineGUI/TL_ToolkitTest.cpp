// Visual controls, the Qt window back end, the graphic toolbox and the splitter.

#include "GUT_RenameLineEdit.h"
#include "TL_Bitmap.h"
#include "TL_Buttons.h"
#include "TL_GraphicToolbox.h"
#include "TL_LayerKinds.h"
#include "TL_SplitterWindow.h"
#include "TimelineTestSupport.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPaintEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QWheelEvent>
#include <gtest/gtest.h>

using timeline_test::SendMouse;
using timeline_test::TestWindow;

namespace
{

class Box : public TL_GenericVisualControl
{
public:
    using TL_GenericVisualControl::TL_GenericVisualControl;
    void Draw(TL_GraphicToolbox*, int, int, int, int, int, int) override {}
};

} // namespace

TEST(TL_VisualControl, RectanglesAncestorsAndRefresh)
{
    UT_Rect const r = UT_RectWithSize(2, 3, 10, 4);
    EXPECT_EQ(r, UT_Rect(2, 3, 12, 7));

    TestWindow window;
    Box root;
    root.SetPosition(30, 40);
    root.SetSize(100, 20);
    root.Refresh();
    EXPECT_EQ(window.Widget()->GetPendingInvalidRect(), UT_Rect()) << "no window: nothing";
    root.SetBasicWindow(&window);
    root.Refresh();
    EXPECT_EQ(window.Widget()->GetPendingInvalidRect(), UT_Rect(0, 0, 100, 20));

    TestWindow second;
    Box top;
    Box child(&top);
    Box grandchild(&child);
    child.SetBasicWindow(&second);
    child.SetPosition(10, 5);
    child.SetSize(50, 8);
    child.Refresh();
    EXPECT_EQ(second.Widget()->GetPendingInvalidRect(), UT_Rect(10, 5, 60, 13));

    EXPECT_FALSE(child.IsAncestorOf(child));
    EXPECT_TRUE(top.IsAncestorOf(child));
    EXPECT_TRUE(top.IsAncestorOf(grandchild));
    EXPECT_FALSE(grandchild.IsAncestorOf(top));
    EXPECT_FALSE(child.IsAncestorOf(top));
}

TEST(TL_VisualControl, NativeControlKeepsNoGeometry)
{
    TestWindow window;
    TL_ScrollBar bar(nullptr, TL_ScrollBarImplementation::eHorizontal);
    bar.SetImplementation(window.Qt()->CreateScrollBarImplementation());
    bar.SetSize(120, 16);
    bar.SetPosition(5, 6);
    EXPECT_EQ(bar.GetWidth(), 0);
    EXPECT_EQ(bar.GetPositionX(), 0);
    auto* qt = dynamic_cast<TL_ScrollBarQT*>(bar.GetImplementation());
    ASSERT_NE(qt, nullptr);
    ASSERT_NE(qt->GetWidget(), nullptr);
    EXPECT_EQ(qt->GetWidget()->pos(), QPoint(5, 6));
    EXPECT_STREQ(qt->GetType(), "ScrollBar");
    EXPECT_EQ(qt->GetVisualControl(), &bar);
}

TEST(TL_BasicWindowQT, WidgetIsNamedTracksTheMouseAndPaintsWithTheTimelineGrey)
{
    TestWindow window;
    TL_QTWindowWidget* widget = window.Widget();
    EXPECT_EQ(widget->objectName(), QStringLiteral("Window"));
    EXPECT_TRUE(widget->hasMouseTracking());
    EXPECT_EQ(widget->focusPolicy(), Qt::StrongFocus);
    EXPECT_EQ(widget->palette().color(QPalette::Button), QColor(229, 229, 229));
    EXPECT_EQ(widget->palette().color(QPalette::Dark), QColor(229, 229, 229).darker(200));
}

TEST(TL_BasicWindowQT, MouseContract)
{
    TestWindow window;
    Box capture;
    window.m_captureAnswer = &capture;
    TL_QTWindowWidget* widget = window.Widget();

    SendMouse(widget, QEvent::MouseButtonPress, {20, 5}, Qt::LeftButton, Qt::LeftButton);
    EXPECT_EQ(window.GetCaptureControl(), &capture);
    // A right press during the left operation does nothing.
    SendMouse(widget, QEvent::MouseButtonPress, {22, 5}, Qt::RightButton, Qt::LeftButton | Qt::RightButton);
    SendMouse(widget, QEvent::MouseMove, {30, 6}, Qt::NoButton, Qt::LeftButton);
    SendMouse(widget, QEvent::MouseMove, {30, 6}, Qt::NoButton, Qt::LeftButton);
    SendMouse(widget, QEvent::MouseButtonRelease, {-15, 7}, Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(window.GetCaptureControl(), nullptr);
    EXPECT_EQ(window.m_log, (std::vector<std::string>{"down 20 5", "move 30 6", "up 0 7"}));
    EXPECT_EQ(window.m_seenCaptures, (std::vector<TL_VisualControl*>{&capture, &capture}));

    // After the release the right button works again.
    SendMouse(widget, QEvent::MouseButtonPress, {40, 8}, Qt::RightButton, Qt::RightButton);
    EXPECT_EQ(window.m_log.back(), "right 40 8");

    // A move without the left button ends an operation whose release happened elsewhere.
    window.m_log.clear();
    window.m_seenCaptures.clear();
    SendMouse(widget, QEvent::MouseButtonPress, {50, 5}, Qt::LeftButton, Qt::LeftButton);
    SendMouse(widget, QEvent::MouseMove, {51, 5}, Qt::NoButton, Qt::NoButton);
    EXPECT_EQ(window.m_seenCaptures, (std::vector<TL_VisualControl*>{nullptr}));
}

TEST(TL_BasicWindowQT, InvalidationsAreUnitedUntilThePaint)
{
    TestWindow window;
    window.m_parent->show();
    QApplication::processEvents();
    window.m_paints.clear();
    TL_QTWindowWidget* widget = window.Widget();
    window.Invalidate(UT_Rect(0, 0, 10, 10));
    window.Invalidate(UT_Rect(0, 0, 10, 10));
    window.Invalidate(UT_Rect(20, 20, 30, 30));
    EXPECT_EQ(widget->GetPendingInvalidRect(), UT_Rect(0, 0, 30, 30));
    // A paint without a region of its own paints what was invalidated.
    QPaintEvent event{QRegion()};
    QApplication::sendEvent(widget, &event);
    ASSERT_FALSE(window.m_paints.empty());
    EXPECT_EQ(window.m_paints.back(), UT_Rect(0, 0, 30, 30));
    EXPECT_EQ(widget->GetPendingInvalidRect(), UT_Rect());
}

TEST(TL_BasicWindowQT, MouseTimerSlowsDownFrom400To10)
{
    std::vector<int> intervals;
    for (int interval = 400, i = 0; i < 20; ++i)
    {
        intervals.push_back(interval);
        interval = TL_QTWindowWidget::NextTimerInterval(interval);
    }
    EXPECT_EQ(intervals, (std::vector<int>{400, 200, 175, 150, 125, 100, 75, 65, 55, 45,
                                           35,  25,  15,  14,  13,  12,  11, 10, 10, 10}));

    TestWindow window;
    window.StartTimer();
    EXPECT_EQ(window.Widget()->GetTimerInterval(), 400);
    window.StartTimer();
    EXPECT_EQ(window.Widget()->GetTimerInterval(), 400);
    // The first tick comes after 400 ms, the next ones after the shorter intervals.
    QElapsedTimer clock;
    clock.start();
    while (window.m_log.empty() && clock.elapsed() < 10000)
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    EXPECT_GE(clock.elapsed(), 390);
    EXPECT_EQ(window.Widget()->GetTimerInterval(), 200);
    window.StopTimer();
    EXPECT_FALSE(window.Widget()->IsTimerRunning());
}

TEST(TL_BasicWindowQT, WheelWithCommandGoesToTheControlsOtherwiseToAScrollBar)
{
    TestWindow window;
    TL_ScrollBar bar(nullptr, TL_ScrollBarImplementation::eVertical);
    bar.SetImplementation(window.Qt()->CreateScrollBarImplementation());
    bar.SetRange(300);
    bar.SetBarSize(100);
    auto send = [&](Qt::KeyboardModifiers modifiers, int delta)
    {
        QWheelEvent event(QPointF(10, 10), QPointF(10, 10), QPoint(), QPoint(0, delta), Qt::NoButton,
                          modifiers, Qt::NoScrollPhase, false);
        QApplication::sendEvent(window.Widget(), &event);
    };
    send(Qt::ControlModifier, 120);
    EXPECT_EQ(window.m_log, (std::vector<std::string>{"wheel 120 2"}));
    send(Qt::ControlModifier | Qt::ShiftModifier, -120);
    EXPECT_EQ(bar.GetScrollPosition(), 100) << "one page forward";
    EXPECT_EQ(window.m_log.size(), 1u);
}

TEST(TL_ScrollBarQT, RangeAndPageStep)
{
    TestWindow window;
    TL_ScrollBar bar(nullptr, TL_ScrollBarImplementation::eHorizontal);
    auto* qt = new TL_ScrollBarQT();
    bar.SetImplementation(qt);
    bar.SetBarSize(30);
    bar.SetRange(100);
    qt->CreateQTVisualControl(window.Widget(), 0);
    // The range set before creation holds; the bar size did not last.
    EXPECT_EQ(qt->GetWidget()->maximum(), std::max(100 - qt->GetWidget()->pageStep(), 0));
    bar.SetBarSize(30);
    bar.SetRange(100);
    EXPECT_EQ(qt->GetWidget()->minimum(), 0);
    EXPECT_EQ(qt->GetWidget()->maximum(), 70);
    bar.SetBarSize(130);
    EXPECT_EQ(qt->GetWidget()->maximum(), 0);

    struct Counter : TL_Listener
    {
        void OnNotified(TL_Notifier*) override { ++count; }
        int count = 0;
    } counter;
    bar.AddListener(counter);
    bar.SetBarSize(30);
    bar.SetScrollPosition(40);
    EXPECT_EQ(bar.GetScrollPosition(), 40);
    EXPECT_EQ(counter.count, 0) << "the program's own changes never notify";
    qt->GetWidget()->setValue(50);
    EXPECT_EQ(counter.count, 1);
}

TEST(TL_Buttons, ImageAndRadioButtons)
{
    TL_ImageButton image;
    image.SetSize(20, 20);
    EXPECT_EQ(image.OnLeftButtonDown(25, 5, {}), nullptr);
    EXPECT_FALSE(image.GetState());
    EXPECT_EQ(image.OnLeftButtonDown(5, 5, {}), nullptr);
    EXPECT_TRUE(image.GetState());

    TL_RadioButton radio;
    EXPECT_GT(radio.GetWidth(), 0);
    radio.OnLeftButtonDown(100, 100, {});
    EXPECT_TRUE(radio.GetState()) << "the owner routes only presses inside it";

    TestWindow window;
    TL_NativeVisualControl control;
    auto* button = new TL_ButtonQT();
    control.SetImplementation(button);
    button->SetSize(40, 10);
    button->CreateQTVisualControl(window.Widget(), 0);
    EXPECT_EQ(button->GetWidget()->size(), QSize(41, 11));
    EXPECT_STREQ(button->GetType(), "Button");
}

TEST(TL_GraphicToolbox, ClampedCoordinatesAndColours)
{
    struct Case
    {
        int in;
        int out;
    };
    for (Case c : {Case{40000, 32766}, Case{32767, 32766}, Case{32766, 32766}, Case{-40000, -32768},
                   Case{-32768, -32768}, Case{-32767, -32767}, Case{0, 0}})
        EXPECT_EQ(QSafeRect::ClipCoordinate(c.in), c.out) << c.in;

    EXPECT_EQ(TL_GraphicToolbox::CreateDarkerColor(TL_GraphicToolbox::Pack(16, 32, 64)), 0ul);
    EXPECT_EQ(TL_GraphicToolbox::CreateLighterColor(TL_GraphicToolbox::Pack(0, 128, 192)),
              TL_GraphicToolbox::Pack(64, 192, 255));
    EXPECT_EQ(TL_GraphicToolbox::Pack(255, 0, 0), 0xFFul);
}

namespace
{

QImage Canvas(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::white);
    return image;
}

bool IsColour(QImage const& image, int x, int y, QColor colour)
{
    return image.pixelColor(x, y) == colour;
}

} // namespace

TEST(TL_GraphicToolbox, DrawsOnAGrabbedImage)
{
    unsigned long const red = TL_GraphicToolbox::Pack(255, 0, 0);
    {
        QImage image = Canvas(20, 10);
        QPainter painter(&image);
        TL_GraphicToolbox toolbox(&painter, nullptr);
        toolbox.DrawSolidRectangle(-40000, 0, 40010, 5, red);
        painter.end();
        EXPECT_TRUE(IsColour(image, 0, 0, Qt::red));
        EXPECT_TRUE(IsColour(image, 9, 4, Qt::red));
        EXPECT_TRUE(IsColour(image, 10, 0, Qt::white));
        EXPECT_TRUE(IsColour(image, 0, 5, Qt::white));
    }
    for (int width : {2, 3})
    {
        QImage image = Canvas(10, 10);
        QPainter painter(&image);
        TL_GraphicToolbox toolbox(&painter, nullptr);
        toolbox.DrawBox(0, 0, width, 5, red, red, red);
        painter.end();
        EXPECT_EQ(IsColour(image, 0, 0, Qt::red), width == 3) << width;
    }
    {
        QImage image = Canvas(110, 20);
        QPainter painter(&image);
        TL_GraphicToolbox toolbox(&painter, nullptr);
        unsigned long const grey = TL_GraphicToolbox::Pack(200, 200, 200);
        toolbox.DrawBox(0, 0, 100, 20, grey, grey, 0, true, true, true, true, 10);
        painter.end();
        std::vector<int> ticks;
        for (int x = 1; x < 99; ++x)
            if (IsColour(image, x, 17, Qt::black))
                ticks.push_back(x);
        EXPECT_EQ(ticks, (std::vector<int>{10, 20, 30, 40, 50, 60, 70, 80, 90}));
    }
}

TEST(TL_GraphicToolbox, ItalicTextIsMeasuredWithATrailingSpace)
{
    int upright = 0;
    int italic = 0;
    int height = 0;
    TL_GraphicToolbox::ComputeTextDimensions(10, UT_String("Level"), upright, height, 0);
    TL_GraphicToolbox::ComputeTextDimensions(10, UT_String("Level"), italic, height, 2);
    int spaced = 0;
    TL_GraphicToolbox::ComputeTextDimensions(10, UT_String("Level "), spaced, height, 0);
    EXPECT_GT(italic, upright);
    EXPECT_GT(spaced, upright);
}

TEST(TL_BitmapQT, PredefinedImagesAreSharedAndMissingOnesAreEmpty)
{
    TL_Bitmap a(new TL_BitmapQT(TL_BitmapImplementation::ePegElement));
    TL_Bitmap b(new TL_BitmapQT(TL_BitmapImplementation::ePegElement));
    auto* qa = static_cast<TL_BitmapQT*>(a.GetImplementation());
    auto* qb = static_cast<TL_BitmapQT*>(b.GetImplementation());
    EXPECT_EQ(qa->GetPixmap().cacheKey(), qb->GetPixmap().cacheKey());
    TL_Bitmap copy(a);
    EXPECT_EQ(copy.GetImplementation(), a.GetImplementation());
    TL_Bitmap none(new TL_BitmapQT(static_cast<TL_BitmapImplementation::Predefined>(1)));
    EXPECT_EQ(none.GetWidth(), 0);
    EXPECT_EQ(TL_BitmapQT::GetImageName(TL_BitmapImplementation::eMagnifier),
              std::string("icons/magnifier.png"));
}

TEST(TL_SplitterWindowQT, PanesInCreationOrderAndOneHiddenBeforeCreation)
{
    QWidget parent;
    parent.resize(900, 200);
    TL_SplitterWindowQT splitter(nullptr);
    TL_BasicWindow* windows[3] = {};
    std::vector<std::unique_ptr<TL_BasicWindow>> owners;
    struct Pane : TL_BasicWindow
    {
        void OnExternalDrop(unsigned long) override {}
    };
    for (auto& window : windows)
    {
        owners.push_back(std::make_unique<Pane>());
        window = owners.back().get();
        window->SetImplementation(splitter.CreateBasicWindowImplementation());
    }
    splitter.ShowBasicWindow(1, false);
    splitter.SetParentNativeWindow(&parent);
    splitter.CreateNativeWindow();
    TL_QTSplitterWnd* widget = splitter.GetSplitter();
    ASSERT_EQ(widget->count(), 3);
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(widget->widget(i), windows[i]->GetImplementation()->GetNativeWindow()) << i;
        EXPECT_GE(widget->widget(i)->minimumWidth(), 200);
    }
    EXPECT_FALSE(widget->childrenCollapsible());
    parent.show();
    QApplication::processEvents();
    EXPECT_FALSE(widget->widget(1)->isVisible());
    EXPECT_TRUE(widget->widget(2)->isVisible());
    EXPECT_GE(widget->widget(0)->width(), 200);
    // A second pane cannot be hidden while one is; the request is recorded.
    splitter.ShowBasicWindow(2, false);
    EXPECT_TRUE(widget->widget(2)->isVisible());
    EXPECT_EQ(splitter.GetHiddenPane(), 2);
    splitter.ShowBasicWindow(1, true);
    EXPECT_TRUE(widget->widget(1)->isVisible());
    EXPECT_EQ(widget->getChildWidget(5), nullptr);
}

TEST(TL_BasicWindowQT, RightReleaseOpensTheMenuWhereThePointerLastWas)
{
    TestWindow window;
    TL_QTWindowWidget* widget = window.Widget();
    SendMouse(widget, QEvent::MouseButtonPress, {12, 7}, Qt::RightButton, Qt::RightButton);
    SendMouse(widget, QEvent::MouseMove, {20, 9}, Qt::NoButton, Qt::RightButton);
    SendMouse(widget, QEvent::MouseButtonRelease, {90, 40}, Qt::RightButton, Qt::NoButton);
    EXPECT_EQ(window.m_log.back(), "menu 20 9");
    EXPECT_TRUE(window.Qt()->GetPopups().empty()) << "nothing was added: no popup";
}

TEST(TL_BasicWindowQT, AWidgetDeletedFirstLeavesNoDanglingWidget)
{
    TestWindow window;
    TL_ScrollBar bar(nullptr, TL_ScrollBarImplementation::eHorizontal);
    bar.SetImplementation(window.Qt()->CreateScrollBarImplementation());
    window.m_parent.reset();
    EXPECT_EQ(window.Qt()->GetWidget(), nullptr);
    EXPECT_EQ(window.GetWidth(), 0);
    window.Invalidate(UT_Rect(0, 0, 5, 5));
    bar.SetRange(10);
    EXPECT_EQ(bar.GetScrollPosition(), 0);
}

TEST(TL_Layer, ADoubleClickOnTheNameMakesTheRenameEditorThen)
{
    TestWindow window(400, 40);
    TL_ElementLayer layer(nullptr, nullptr, UT_String("Drawing"), 1, true, false, false, true, 0, 4, 0, false,
                          0, false, false, false, UT_String());
    layer.SetBasicWindow(&window);
    layer.SetSize(300, 19);
    EXPECT_EQ(layer.GetRenameEditor(), nullptr);
    layer.OnLeftDoubleClick(5, 5, {});
    EXPECT_EQ(layer.GetRenameEditor(), nullptr) << "the visibility column renames nothing";
    layer.OnLeftDoubleClick(120, 5, {});
    ASSERT_NE(layer.GetRenameEditor(), nullptr);
    EXPECT_EQ(layer.GetRenameEditor()->parentWidget(), window.Widget());
    EXPECT_TRUE(layer.GetRenameEditor()->IsActive());
}
