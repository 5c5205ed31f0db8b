// Animated elements: state images found by suffix, generated images for missing states, the state choice.
#include "BuilderTestSupport.h"
#include "FAN_AnimatedElement.h"

#include <QCoreApplication>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace animated_element_test
{

namespace
{
QString SavePng(const QTemporaryDir& folder, const char* name, QSize size, QColor color)
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(color);
    const QString path = folder.filePath(QString::fromLatin1(name));
    image.save(path, "png");
    return path;
}

// A one-pixel GIF (Qt reads GIF but cannot write it).
QString SaveGif(const QTemporaryDir& folder, const char* name)
{
    static const unsigned char bytes[] = {'G',  'I',  'F',  '8',  '9',  'a',  0x01, 0x00, 0x01, 0x00, 0x80,
                                          0x00, 0x00, 0xff, 0xff, 0xff, 0x00, 0x00, 0x00, 0x21, 0xf9, 0x04,
                                          0x01, 0x00, 0x00, 0x00, 0x00, 0x2c, 0x00, 0x00, 0x00, 0x00, 0x01,
                                          0x00, 0x01, 0x00, 0x00, 0x02, 0x02, 0x44, 0x01, 0x00, 0x3b};
    const QString path = folder.filePath(QString::fromLatin1(name));
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(reinterpret_cast<const char*>(bytes), sizeof bytes);
    return path;
}

QSize FrameSize(FAN_Animation* animation)
{
    if (!animation || !animation->jumpToFrame(0))
        return QSize();
    return animation->currentPixmap().size();
}
} // namespace

TEST(AnimatedElement, GifBaseTakesAPngHoverImage)
{
    QTemporaryDir folder;
    const QString base = SaveGif(folder, "walk.gif");
    SavePng(folder, "walk_over.png", QSize(12, 10), Qt::red);
    FAN_InterativeAnimatedElement element;
    element.setBaseImagePath(base, true, 100, false);
    EXPECT_EQ(FrameSize(element.animationFor(FAN_InterativeAnimatedElement::Normal)), QSize(1, 1));
    EXPECT_EQ(FrameSize(element.animationFor(FAN_InterativeAnimatedElement::MouseOver)), QSize(12, 10));
}

TEST(AnimatedElement, LoneBaseGeneratesTheOtherStates)
{
    QTemporaryDir folder;
    const QString base = SavePng(folder, "run.png", QSize(20, 20), Qt::blue);
    FAN_InterativeAnimatedElement element;
    element.setBaseImagePath(base, true, 100, false);
    using E = FAN_InterativeAnimatedElement;
    for (int state :
         {int(E::MouseOver), int(E::MouseDown), int(E::On), int(E::Disabled), E::MouseOver | E::On})
        EXPECT_TRUE(element.haveValidAnimationFor(state)) << state;
    EXPECT_FALSE(element.haveValidAnimationFor(E::MousePress)); // no generator for the one-shot states

    // The hover image is the base narrowed by 3 pixels and centred on a transparent image of the same size.
    FAN_Animation* over = element.animationFor(E::MouseOver);
    ASSERT_TRUE(over && over->jumpToFrame(0));
    const QImage hover = over->currentImage();
    EXPECT_EQ(hover.size(), QSize(20, 20));
    EXPECT_EQ(hover.pixelColor(0, 10).alpha(), 0);
    EXPECT_EQ(hover.pixelColor(19, 10).alpha(), 0);
    EXPECT_EQ(hover.pixelColor(10, 10), QColor(Qt::blue));
    int opaque = 0;
    for (int x = 0; x < 20; ++x)
        opaque += hover.pixelColor(x, 10).alpha() == 255 ? 1 : 0;
    EXPECT_GE(opaque, 16);
    EXPECT_LE(opaque, 17);
}

TEST(AnimatedElement, StateChoiceFollowsPriorityAndAvailableImages)
{
    QTemporaryDir folder;
    const QString base = SavePng(folder, "jump.png", QSize(10, 10), Qt::blue);
    FAN_InterativeAnimatedElement element;
    element.setBaseImagePath(base, true, 100, false);
    element.setIsButton(true);
    using E = FAN_InterativeAnimatedElement;
    EXPECT_EQ(element.selectPriorityElementState(), E::Normal);
    element.setEnabled(false);
    QCoreApplication::processEvents();
    EXPECT_EQ(element.currentAnimation(), element.animationFor(E::Disabled));
    element.setEnabled(true);
    QCoreApplication::processEvents();
    EXPECT_EQ(element.currentAnimation(), element.animationFor(E::Normal));
    element.OnToggle(true);
    QCoreApplication::processEvents();
    EXPECT_EQ(element.currentAnimation(), element.animationFor(E::On));
}

TEST(AnimatedElement, BuilderAppliesSpeedLabelAndImage)
{
    QTemporaryDir folder;
    const QString base = SavePng(folder, "fly.png", QSize(10, 10), Qt::blue);
    QWidget owner;
    auto* element = qobject_cast<FAN_InterativeAnimatedElement*>(BuildXml(
        QString("<animatedElement image='%1' text='Fly (F)' SpeedPercentage='200' ShowLabel='true'/>")
            .arg(base),
        &owner));
    ASSERT_NE(element, nullptr);
    ASSERT_NE(element->currentAnimation(), nullptr);
    EXPECT_EQ(element->currentAnimation()->speed(), 200);
    EXPECT_EQ(element->textLabel()->text(), "Fly ");
    EXPECT_FALSE(element->textLabel()->isHidden());
    EXPECT_EQ(BuildXml("<animatedElement/>", &owner), nullptr);

    // Forms that set no speed hand 0, which plays at the file's own speed.
    FAN_InterativeAnimatedElement fromForm;
    fromForm.setBaseImagePath(base, true, 0, false);
    ASSERT_NE(fromForm.currentAnimation(), nullptr);
    EXPECT_EQ(fromForm.currentAnimation()->speed(), 100);
}

TEST(AnimatedElement, RemoveParenthesisDropsOnlyOneCharacterHints)
{
    struct
    {
        const char* in;
        const char* out;
    } cases[] = {{"Play (P)", "Play "}, {"Open (file)", "Open file)"}, {"A(B)(C)", "A"}, {"End (", "End "}};
    for (const auto& c : cases)
        EXPECT_EQ(FAN_InterativeAnimatedElement::RemoveParenthesis(c.in), QString::fromUtf8(c.out)) << c.in;
}

TEST(AnimatedElement, MissingBaseLeavesTheElementWithoutFace)
{
    QTemporaryDir folder;
    FAN_InterativeAnimatedElement element;
    element.setBaseImagePath(folder.filePath("none.gif"), true, 100, false);
    EXPECT_EQ(element.currentAnimation(), nullptr);
    EXPECT_FALSE(element.haveValidAnimationFor(FAN_InterativeAnimatedElement::Normal));
}

TEST(AnimatedElement, OnlyLeftPressesOnAButtonChangeTheFace)
{
    QTemporaryDir folder;
    const QString base = SavePng(folder, "hop.png", QSize(10, 10), Qt::blue);
    using E = FAN_InterativeAnimatedElement;
    auto press = [](E& element, Qt::MouseButton button)
    {
        QMouseEvent event(QEvent::MouseButtonPress, QPointF(2, 2), QPointF(2, 2), button, button,
                          Qt::NoModifier);
        QCoreApplication::sendEvent(&element, &event);
    };
    E element;
    element.setBaseImagePath(base, true, 100, false);
    press(element, Qt::LeftButton); // not a button: nothing
    EXPECT_EQ(element.currentAnimation(), element.animationFor(E::Normal));
    element.setIsButton(true);
    press(element, Qt::RightButton);
    EXPECT_EQ(element.currentAnimation(), element.animationFor(E::Normal));
    press(element, Qt::LeftButton); // no press image: the generated mouse-down face
    EXPECT_EQ(element.currentAnimation(), element.animationFor(E::MouseDown));
}

} // namespace animated_element_test
