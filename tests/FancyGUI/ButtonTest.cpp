// Push buttons, tool buttons and the SVG button built from XML.
#include "BuilderTestSupport.h"
#include "FAN_Button.h"
#include "RM_CoreResource.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QEnterEvent>
#include <QFile>
#include <QImage>
#include <QSvgRenderer>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace button_test
{

namespace
{
QString SaveImage(const QTemporaryDir& folder, const char* name, QColor color)
{
    QImage image(8, 8, QImage::Format_ARGB32);
    image.fill(color);
    const QString path = folder.filePath(QString::fromLatin1(name));
    image.save(path);
    return path;
}

QColor FaceColor(const QAbstractButton* button)
{
    return button->icon().pixmap(QSize(8, 8)).toImage().pixelColor(4, 4);
}

void Hover(QWidget* widget, bool enter)
{
    if (enter)
    {
        QEnterEvent event(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
        QCoreApplication::sendEvent(widget, &event);
    }
    else
    {
        QEvent event(QEvent::Leave);
        QCoreApplication::sendEvent(widget, &event);
    }
}
} // namespace

TEST(Button, ActionGivesItsTextWithoutAmpersandsAndIsRecorded)
{
    QAction action("&Play &Now");
    action.setCheckable(true);
    FAN_BuilderFactory::setActions({{"play", &action}});
    FAN_BuilderFactory::clearActionUsed();
    QWidget owner;
    auto* button = qobject_cast<FAN_Button*>(BuildXml("<button action='play'/>", &owner));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->text(), "Play Now");
    EXPECT_TRUE(button->isCheckable());
    int triggered = 0;
    QObject::connect(&action, &QAction::triggered, [&triggered] { ++triggered; });
    button->click();
    EXPECT_EQ(triggered, 1);
    FAN_BuilderFactory::UsedActions used;
    FAN_BuilderFactory::getActionUsed(used);
    EXPECT_EQ(used["play"].second, button);
    FAN_BuilderFactory::setActions({});
    EXPECT_EQ(BuildXml("<button action='play'/>", &owner), nullptr); // no action, text nor image
}

TEST(Button, ImageWinsOverTextAndAMissingImageShowsTheCaption)
{
    QTemporaryDir folder;
    const QString image = SaveImage(folder, "face.png", Qt::red);
    QWidget owner;
    auto* withImage = qobject_cast<FAN_Button*>(
        BuildXml(QString("<button image='%1' text='Caption'/>").arg(image), &owner));
    ASSERT_NE(withImage, nullptr);
    EXPECT_TRUE(withImage->text().isEmpty());
    EXPECT_EQ(FaceColor(withImage), QColor(Qt::red));
    auto* missing = qobject_cast<FAN_Button*>(BuildXml(
        QString("<button image='%1' text='Caption' bold='true'/>").arg(folder.filePath("none.png")), &owner));
    ASSERT_NE(missing, nullptr);
    EXPECT_EQ(missing->text(), "Caption");
    EXPECT_TRUE(missing->font().bold());
}

TEST(Button, CheckedFaceAndHoverFace)
{
    QTemporaryDir folder;
    const QString normal = SaveImage(folder, "n.png", Qt::red);
    const QString active = SaveImage(folder, "a.png", Qt::green);
    const QString over = SaveImage(folder, "o.png", Qt::blue);
    QWidget owner;
    auto* button = qobject_cast<FAN_Button*>(BuildXml(
        QString("<button image='%1' active='%2' over='%3' toggle='true'/>").arg(normal, active, over),
        &owner));
    ASSERT_NE(button, nullptr);
    Hover(button, true);
    EXPECT_EQ(FaceColor(button), QColor(Qt::blue));
    button->setChecked(true);
    EXPECT_EQ(FaceColor(button), QColor(Qt::green));
    Hover(button, false); // a checked button keeps its face
    EXPECT_EQ(FaceColor(button), QColor(Qt::green));
    Hover(button, true);
    button->setChecked(false); // unchecked under the mouse: the hover face
    EXPECT_EQ(FaceColor(button), QColor(Qt::blue));
    Hover(button, false);
    EXPECT_EQ(FaceColor(button), QColor(Qt::red));
}

TEST(ToolButton, XmlIconsReplaceTheActionIconAndZeroWidthStaysFree)
{
    QTemporaryDir folder;
    const QString image = SaveImage(folder, "t.png", Qt::red);
    QAction action("Tool");
    FAN_BuilderFactory::setActions({{"tool", &action}});
    QWidget owner;
    auto* button = qobject_cast<FAN_ToolButton*>(
        BuildXml(QString("<toolbutton action='tool' image='%1' fixedWidth='0' fixedHeight='30'/>").arg(image),
                 &owner));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->defaultAction(), &action);
    EXPECT_EQ(action.icon().pixmap(QSize(8, 8)).toImage().pixelColor(4, 4), QColor(Qt::red));
    EXPECT_EQ(button->minimumWidth(), 0);
    EXPECT_EQ(button->height(), 30);
    Hover(button, true);
    Hover(button, false);
    EXPECT_EQ(FaceColor(button), QColor(Qt::red));
    FAN_BuilderFactory::setActions({});
}

TEST(SvgButton, FindsItsDrawingInTheResourcesWhateverTheWorkingDirectory)
{
    QTemporaryDir resources;
    ASSERT_TRUE(QDir(resources.path()).mkpath("images"));
    QFile svg(resources.filePath("images/bubbles.svg"));
    ASSERT_TRUE(svg.open(QIODevice::WriteOnly));
    svg.write("<svg xmlns='http://www.w3.org/2000/svg' width='10' height='10'>"
              "<circle cx='5' cy='5' r='4' fill='red'/></svg>");
    svg.close();
    RM_CoreResource::SetResourceFolder(UT_String(resources.path()));
    QWidget owner;
    auto* button = dynamic_cast<FAN_SVGButton*>(BuildXml("<button svg='1' text='x'/>", &owner));
    RM_CoreResource::SetResourceFolder(UT_String(""));
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(button->renderer()->isValid());
}

TEST(Button, SlotAttributeCallsTheOwner)
{
    QWidget window;
    QWidget* holder = new QWidget(&window);
    holder->show();
    // The slot goes to the owner handed to the build, not to the Qt parent.
    auto* button = qobject_cast<FAN_Button*>(FAN_BuilderFactory::getWidget(
        ParseXml("<button text='Hide' slot='hide()'/>").documentElement(), holder, &window));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->parentWidget(), &window);
    button->click();
    EXPECT_TRUE(holder->isHidden());
}

} // namespace button_test
