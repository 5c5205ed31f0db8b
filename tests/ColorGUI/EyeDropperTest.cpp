// The eye dropper over a widget showing a picture: colours under the pointer, picks, and a new picture.

#include "CUI_EyeDropper.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPixmap>
#include <QSignalSpy>
#include <QWidget>
#include <gtest/gtest.h>

namespace EyeDropperTest
{
class Target : public QWidget
{
public:
    int m_presses = 0;

protected:
    void mousePressEvent(QMouseEvent*) override { ++m_presses; }
};

void Send(QWidget& widget, QEvent::Type type, QPoint point)
{
    QMouseEvent event(type, QPointF(point), widget.mapToGlobal(QPointF(point)),
                      type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                      type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&widget, &event);
}

// A 10 x 5 picture: column x has red 10 x, row y has green 20 y.
QImage Picture()
{
    QImage image(10, 5, QImage::Format_ARGB32);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 10; ++x)
            image.setPixel(x, y, qRgba(10 * x, 20 * y, 7, 200));
    return image;
}
} // namespace EyeDropperTest

using namespace EyeDropperTest;

TEST(CUI_EyeDropper, ReportsTheColourUnderThePointerAndWhiteOnTheColumnPastThePicture)
{
    Target widget;
    widget.resize(100, 100);
    auto* dropper = new CUI_EyeDropper(&widget, Picture(), QPoint(20, 30), QSize(10, 5));
    QSignalSpy changed(dropper, &CUI_EyeDropper::ColorChanged);
    QSignalSpy selected(dropper, &CUI_EyeDropper::ColorSelected);
    EXPECT_TRUE(widget.hasMouseTracking());

    struct Case
    {
        QPoint point;
        bool reported;
        QRgb colour;
    };
    for (Case const& c : {
             Case{QPoint(20, 30), true, qRgba(0, 0, 7, 200)},
             Case{QPoint(29, 34), true, qRgba(90, 80, 7, 200)},
             // The column and row right after the picture count as inside and read white.
             Case{QPoint(30, 32), true, 0xFFFFFFFFu},
             Case{QPoint(25, 35), true, 0xFFFFFFFFu},
             // Further out: nothing.
             Case{QPoint(31, 32), false, 0},
             Case{QPoint(19, 32), false, 0},
         })
    {
        changed.clear();
        selected.clear();
        Send(widget, QEvent::MouseMove, c.point);
        Send(widget, QEvent::MouseButtonPress, c.point);
        ASSERT_EQ(changed.count(), c.reported ? 1 : 0) << c.point.x() << "," << c.point.y();
        ASSERT_EQ(selected.count(), c.reported ? 1 : 0);
        if (c.reported)
        {
            EXPECT_EQ(changed.at(0).at(0).value<QRgb>(), c.colour);
            EXPECT_EQ(selected.at(0).at(0).value<QRgb>(), c.colour);
        }
    }
    EXPECT_EQ(widget.m_presses, 0) << "presses are consumed while picking";
    delete dropper;
    Send(widget, QEvent::MouseButtonPress, QPoint(20, 30));
    EXPECT_EQ(widget.m_presses, 1);
}

TEST(CUI_EyeDropper, NewPictureReportsTheOldColourOnceThenReadsTheNewOne)
{
    Target widget;
    widget.resize(100, 100);
    CUI_EyeDropper dropper(&widget, Picture(), QPoint(0, 0), QSize(10, 5));
    QSignalSpy changed(&dropper, &CUI_EyeDropper::ColorChanged);
    Send(widget, QEvent::MouseMove, QPoint(3, 1));
    QPixmap blue(4, 4);
    blue.fill(QColor(0, 0, 255));
    changed.clear();
    dropper.OnImageChanged(&blue, QPoint(0, 0), QSize(4, 4));
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.at(0).at(0).value<QRgb>(), qRgba(30, 20, 7, 200));
    changed.clear();
    Send(widget, QEvent::MouseMove, QPoint(3, 1));
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.at(0).at(0).value<QRgb>(), qRgb(0, 0, 255));
}
