// Styles read from a small styles file in a temporary folder, and the nine-slice frame they paint.
#include "BuilderTestSupport.h"
#include "FAN_Containers.h"
#include "FAN_Style.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QLayout>
#include <QPainter>
#include <QScrollBar>
#include <QStyleOptionSlider>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

namespace style_test
{

namespace
{
void SaveImage(const QString& path, QSize size, QColor color)
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(color);
    ASSERT_TRUE(image.save(path));
}

class StyleTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_folder.isValid());
        // Corners in four colours, edges and the handle in others; names are relative to the styles file.
        SaveImage(m_folder.filePath("tl.png"), {3, 3}, Qt::red);
        SaveImage(m_folder.filePath("tr.png"), {3, 3}, Qt::green);
        SaveImage(m_folder.filePath("bl.png"), {3, 3}, Qt::blue);
        SaveImage(m_folder.filePath("br.png"), {3, 3}, Qt::yellow);
        SaveImage(m_folder.filePath("edge.png"), {3, 3}, Qt::gray);
        SaveImage(m_folder.filePath("handle.png"), {7, 5}, Qt::cyan);
        Write("<styles><!-- looks -->"
              "<style name='Button' top_left='tl.png' top_right='tr.png' bottom_left='bl.png' "
              "bottom_right='br.png'"
              " top='edge.png' bottom='edge.png' left='edge.png' right='edge.png' fill_color='#000080'"
              " text_color_alt='#ff00ff' handle='handle.png' offset='4'/>"
              "<style name='BUTTON' fill_color='#ffffff'/>"
              "<style fill_color='#123456'/>"
              "<other name='ignored'/>"
              "</styles>");
        FAN_StyleFactory::Reset();
        ASSERT_TRUE(FAN_StyleFactory::loadStyles(m_folder.filePath("styles.xml")));
    }
    void TearDown() override { FAN_StyleFactory::Reset(); }

    void Write(const char* text)
    {
        QFile file(m_folder.filePath("styles.xml"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text);
    }

    QTemporaryDir m_folder;
};
} // namespace

TEST_F(StyleTest, NamesIgnoreCaseAndTheFirstOfANameStays)
{
    std::unique_ptr<FAN_Style> lower(FAN_StyleFactory::getStyle("button"));
    std::unique_ptr<FAN_Style> upper(FAN_StyleFactory::getStyle("Button"));
    ASSERT_TRUE(lower && upper);
    EXPECT_NE(lower.get(), upper.get()); // each widget gets its own copy
    EXPECT_EQ(lower->fillColor(false), QColor("#000080"));
    EXPECT_EQ(FAN_StyleFactory::getStyle("ignored"), nullptr);
    EXPECT_EQ(FAN_StyleFactory::getStyle(QString()), nullptr);
}

TEST_F(StyleTest, ImageValuesBecomeImageAttributesAndOthersStrings)
{
    std::unique_ptr<FAN_Style> style(FAN_StyleFactory::getStyle("button"));
    ASSERT_TRUE(style);
    ASSERT_NE(style->imageAttribute("handle"), nullptr);
    EXPECT_EQ(style->imageAttribute("handle")->size(), QSize(7, 5));
    EXPECT_EQ(style->imageAttribute("offset"), nullptr);
    EXPECT_EQ(style->offset(), 4);
    EXPECT_EQ(style->margin(), 2);
    EXPECT_EQ(style->minWidth(false), 9);
    EXPECT_EQ(style->textColor(false), QColor(Qt::black));
    EXPECT_EQ(style->textColor(true), QColor("#ff00ff"));
    EXPECT_EQ(style->fillColor(true), QColor("#000080"));
}

TEST_F(StyleTest, CopiesOutliveTheFactoryAndResetReadsTheFileAgain)
{
    std::unique_ptr<FAN_Style> before(FAN_StyleFactory::getStyle("button"));
    Write("<styles><style name='fresh'/></styles>");
    EXPECT_EQ(FAN_StyleFactory::getStyle("fresh"), nullptr); // not read again until reset
    FAN_StyleFactory::Reset();
    EXPECT_TRUE(FAN_StyleFactory::loadStyles(m_folder.filePath("styles.xml")));
    std::unique_ptr<FAN_Style> fresh(FAN_StyleFactory::getStyle("fresh"));
    EXPECT_TRUE(fresh);
    ASSERT_NE(before->imageAttribute("handle"), nullptr); // the copy kept its own images
    EXPECT_EQ(before->imageAttribute("handle")->width(), 7);
}

TEST_F(StyleTest, UnreadableFilesLeaveNoStyles)
{
    for (const char* text : {"<styles><style name='x'>", ""})
    {
        Write(text);
        FAN_StyleFactory::Reset();
        EXPECT_FALSE(FAN_StyleFactory::loadStyles(m_folder.filePath("styles.xml"))) << text;
        EXPECT_EQ(FAN_StyleFactory::getStyle("x"), nullptr);
    }
    FAN_StyleFactory::Reset();
    EXPECT_FALSE(FAN_StyleFactory::loadStyles(m_folder.filePath("missing.xml")));
    EXPECT_FALSE(FAN_StyleFactory::loadStyles(QString()));
}

TEST_F(StyleTest, LoadingLeavesTheCurrentDirectoryAlone)
{
    const QString before = QDir::currentPath();
    FAN_StyleFactory::Reset();
    ASSERT_TRUE(FAN_StyleFactory::loadStyles(m_folder.filePath("styles.xml")));
    EXPECT_EQ(QDir::currentPath(), before);
    std::unique_ptr<FAN_Style> style(FAN_StyleFactory::getStyle("button"));
    EXPECT_NE(style->imageAttribute("handle"), nullptr); // found beside the styles file all the same
}

TEST_F(StyleTest, NineSliceFrameCarriesTheCornersAndFillsTheInside)
{
    std::unique_ptr<FAN_Style> style(FAN_StyleFactory::getStyle("button"));
    for (QSize size : {QSize(20, 12), QSize(4, 4)}) // the second is smaller than two corners
    {
        QImage image(size, QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        {
            QPainter painter(&image);
            style->drawFrame(&painter, image.rect(), style->fillColor(false));
        }
        const int r = size.width() - 1, b = size.height() - 1;
        EXPECT_EQ(image.pixelColor(r, 0), QColor(Qt::green)) << size.width();
        EXPECT_EQ(image.pixelColor(0, b), QColor(Qt::blue)) << size.width();
        EXPECT_EQ(image.pixelColor(r, b), QColor(Qt::yellow)) << size.width();
        if (size.width() > 6)
        {
            EXPECT_EQ(image.pixelColor(0, 0), QColor(Qt::red));
            EXPECT_EQ(image.pixelColor(10, 0), QColor(Qt::gray));
            EXPECT_EQ(image.pixelColor(10, 6), QColor("#000080"));
        }
    }
}

TEST_F(StyleTest, StyledFrameTakesTheLargerMargin)
{
    QWidget owner;
    QWidget* frame =
        BuildXml("<frame style='button'><layout margin='1'><row><col><text/></col></row></layout>"
                 "</frame>",
                 &owner);
    ASSERT_NE(qobject_cast<FAN_QFrame*>(frame), nullptr);
    EXPECT_EQ(frame->layout()->contentsMargins().left(), 2);
    EXPECT_NE(dynamic_cast<FAN_Style*>(frame->style()), nullptr);
}

TEST_F(StyleTest, SliderHandleSitsAtTheStartAtItsMinimum)
{
    std::unique_ptr<FAN_Style> style(FAN_StyleFactory::getStyle("button"));
    QStyleOptionSlider option;
    option.rect = QRect(0, 0, 40, 40);
    option.minimum = 0;
    option.maximum = 10;
    option.sliderValue = 0;
    for (Qt::Orientation orientation : {Qt::Horizontal, Qt::Vertical})
    {
        option.orientation = orientation;
        QImage image(40, 40, QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        {
            QPainter painter(&image);
            style->drawComplexControl(QStyle::CC_Slider, &option, &painter);
        }
        if (orientation == Qt::Horizontal)
        {
            EXPECT_EQ(image.pixelColor(0, 20), QColor(Qt::cyan));
            EXPECT_EQ(image.pixelColor(39, 20).alpha(), 0);
        }
        else
        {
            EXPECT_EQ(image.pixelColor(20, 37), QColor(Qt::cyan)); // the minimum is at the bottom
            EXPECT_EQ(image.pixelColor(20, 0).alpha(), 0);
        }
    }
}

TEST_F(StyleTest, LongScrollBarGrooveKeepsTheStyleLengthCentred)
{
    FAN_Style* style = FAN_StyleFactory::getStyle("button");
    QScrollBar bar(Qt::Horizontal);
    style->setParent(&bar);
    bar.setStyle(style);
    bar.resize(100, 9);
    QStyleOptionSlider option;
    option.initFrom(&bar);
    option.orientation = Qt::Horizontal;
    EXPECT_EQ(style->pixelMetric(QStyle::PM_ScrollBarExtent, &option, &bar), 9);
    EXPECT_EQ(style->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarGroove, &bar),
              QRect(45, 0, 9, 9));
    EXPECT_TRUE(
        style->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, &bar).isEmpty());
}

} // namespace style_test
