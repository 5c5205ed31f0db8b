// The grid layout reader and the element builders, built from small XML snippets into offscreen widgets.
#include "BuilderTestSupport.h"
#include "FAN_Containers.h"
#include "FAN_Layout.h"
#include "FAN_Localizer.h"

#include <QAbstractButton>
#include <QAction>
#include <QButtonGroup>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSlider>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace layout_and_builder_test
{

namespace
{
struct Cell
{
    int row, column, rowSpan, columnSpan;
};

Cell CellOf(QGridLayout* grid, QWidget* widget)
{
    Cell cell{-1, -1, -1, -1};
    const int index = grid->indexOf(widget);
    if (index >= 0)
        grid->getItemPosition(index, &cell.row, &cell.column, &cell.rowSpan, &cell.columnSpan);
    return cell;
}

struct LayoutCase
{
    const char* title;
    const char* rows;  // the rows of a "layout" element whose cells are "text" elements named by their value
    const char* probe; // the name of the cell to find
    int row, column, rowSpan;
};

class LayoutTest : public ::testing::TestWithParam<LayoutCase>
{
};
} // namespace

TEST_P(LayoutTest, PlacesCellsPastSpannedCells)
{
    const LayoutCase& c = GetParam();
    QWidget owner;
    FAN_Layout layout(&owner, &owner);
    ASSERT_TRUE(layout.parse(ParseXml(QString::fromUtf8(c.rows)).documentElement())) << c.title;
    QWidget* probe = owner.findChild<QWidget*>(QString::fromUtf8(c.probe));
    ASSERT_NE(probe, nullptr) << c.title;
    const Cell cell = CellOf(layout.grid(), probe);
    EXPECT_EQ(cell.row, c.row) << c.title;
    EXPECT_EQ(cell.column, c.column) << c.title;
    EXPECT_EQ(cell.rowSpan, c.rowSpan) << c.title;
}

INSTANTIATE_TEST_SUITE_P(
    Spans, LayoutTest,
    ::testing::Values(
        LayoutCase{"rowspan 2 pushes the next row's first cell right",
                   "<layout><row><col rowspan='2'><text name='a'/></col><col><text name='b'/></col></row>"
                   "<row><col><text name='c'/></col></row></layout>",
                   "c", 1, 1, 1},
        LayoutCase{
            "colspan 3 starts the next cell at column 3",
            "<layout><row><col colspan='3'><text name='a'/></col><col><text name='b'/></col></row></layout>",
            "b", 0, 3, 1},
        LayoutCase{"rowspan 0 is one row",
                   "<layout><row><col rowspan='0'><text name='a'/></col></row>"
                   "<row><col><text name='b'/></col></row></layout>",
                   "b", 1, 0, 1},
        LayoutCase{"rowspan -2 is one row",
                   "<layout><row><col rowspan='-2'><text name='a'/></col></row>"
                   "<row><!-- c --><col><text name='b'/></col></row></layout>",
                   "a", 0, 0, 1},
        LayoutCase{"unreadable rowspan is one row",
                   "<layout><row><col rowspan='two'><text name='a'/></col></row>"
                   "<row><col><text name='b'/></col></row></layout>",
                   "b", 1, 0, 1}));

TEST(Layout, MarginAndSpacingBelowZeroAreZero)
{
    QWidget owner;
    FAN_Layout layout(&owner, &owner);
    ASSERT_TRUE(
        layout.parse(ParseXml("<layout margin='-5' spacing='-1'><row><col><text/></col></row></layout>")
                         .documentElement()));
    EXPECT_EQ(layout.grid()->contentsMargins(), QMargins(0, 0, 0, 0));
    EXPECT_EQ(layout.grid()->spacing(), 0);
}

TEST(Layout, MalformedStructureFailsAndKeepsEarlierCells)
{
    const char* cases[] = {
        "<layout><row><col><text name='kept'/></col><col><!-- only a comment --></col></row></layout>",
        "<layout><row><col><text name='kept'/></col><col/></row></layout>",
        "<layout><row><col><text name='kept'/></col><cell/></row></layout>",
        "<layout><row><col><text name='kept'/></col></row><column/></layout>",
        "<layout><row><col><text name='kept'/></col><col><nosuchelement/></col></row></layout>",
    };
    for (const char* xml : cases)
    {
        QWidget owner;
        FAN_Layout layout(&owner, &owner);
        EXPECT_FALSE(layout.parse(ParseXml(xml).documentElement())) << xml;
        EXPECT_NE(owner.findChild<QLabel*>("kept"), nullptr) << xml;
    }
    QWidget owner;
    FAN_Layout layout(&owner, &owner);
    EXPECT_FALSE(layout.parse(ParseXml("<grid/>").documentElement()));
}

TEST(Layout, ColumnFixedByItsFirstCellStaysFixedAndRowsStretch)
{
    QWidget owner;
    FAN_Layout layout(&owner, &owner);
    ASSERT_TRUE(
        layout.parse(ParseXml("<layout><row stretchable='false'><col stretchable='false'><text/></col>"
                              "<col><text/></col></row><row><col><text/></col><col><text/></col></row>"
                              "</layout>")
                         .documentElement()));
    EXPECT_EQ(layout.grid()->columnStretch(0), 0);
    EXPECT_EQ(layout.grid()->columnStretch(1), 1);
    EXPECT_EQ(layout.grid()->rowStretch(0), 0);
    EXPECT_EQ(layout.grid()->rowStretch(1), 1);
}

TEST(Layout, NestedLayoutGetsAFrameWithTheContainerBackground)
{
    QWidget owner;
    QPalette palette = owner.palette();
    palette.setColor(owner.backgroundRole(), QColor(10, 20, 30));
    owner.setPalette(palette);
    FAN_Layout layout(&owner, &owner);
    ASSERT_TRUE(layout.parse(ParseXml("<layout><row><col><layout><row><col><text name='inner'/></col></row>"
                                      "</layout></col></row></layout>")
                                 .documentElement()));
    auto* inner = owner.findChild<QLabel*>("inner");
    ASSERT_NE(inner, nullptr);
    auto* frame = qobject_cast<QFrame*>(inner->parentWidget());
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(CellOf(layout.grid(), frame).row, 0);
    EXPECT_EQ(frame->palette().color(frame->backgroundRole()), QColor(10, 20, 30));
    EXPECT_NE(qobject_cast<QGridLayout*>(frame->layout()), nullptr);
}

TEST(Layout, SpacerTakesItsSizeAndPolicies)
{
    QWidget owner;
    FAN_Layout layout(&owner, &owner);
    ASSERT_TRUE(layout.parse(
        ParseXml("<layout><row><col><spacer width='30' height='7' hpolicy='minimum'/></col></row></layout>")
            .documentElement()));
    QSpacerItem* spacer = layout.grid()->itemAtPosition(0, 0)->spacerItem();
    ASSERT_NE(spacer, nullptr);
    EXPECT_EQ(spacer->sizeHint(), QSize(30, 7));
    EXPECT_EQ(spacer->sizePolicy().horizontalPolicy(), QSizePolicy::Minimum);
    EXPECT_EQ(spacer->sizePolicy().verticalPolicy(), QSizePolicy::Fixed);
}

TEST(Registry, SkipsCommentsAndRefusesUnknownElements)
{
    QWidget owner;
    const QDomDocument document = ParseXml("<root><!-- note --><text name='t' value='hi'/></root>");
    QWidget* built = FAN_BuilderFactory::getWidget(document.documentElement().firstChild(), &owner, &owner);
    ASSERT_NE(qobject_cast<QLabel*>(built), nullptr);
    EXPECT_EQ(static_cast<QLabel*>(built)->text(), "hi");
    EXPECT_EQ(BuildXml("<Text value='x'/>", &owner), nullptr); // names are case-sensitive
    EXPECT_EQ(FAN_BuilderFactory::getWidget(QDomNode(), &owner, &owner), nullptr);
}

namespace
{
class MarkerBuilder : public FAN_WidgetBuilder
{
protected:
    QWidget* _build(const QDomNode&, const QDomElement&, QWidget*, QWidget* parent, const QString& name,
                    Qt::WindowFlags, FAN_Style*) const override
    {
        auto* widget = new QWidget(parent);
        widget->setObjectName(name + "-marker");
        return widget;
    }
};
} // namespace

// A suite of its own, so that its CTest entry runs it in a process of its own, where no earlier case has
// filled the registry.
TEST(RegistryBeforeTheFirstLookup, BuildersRegisteredThenStopTheLazyRegistration)
{
    if (FAN_BuilderFactory::hasBuilder("text"))
        GTEST_SKIP() << "the registry was filled by an earlier test of this process";
    static MarkerBuilder early;
    FAN_BuilderFactory::registerBuilder("early", &early);
    QWidget owner;
    EXPECT_EQ(BuildXml("<text/>", &owner), nullptr);
    FAN_BuilderFactory::registerBuilders();
    EXPECT_NE(BuildXml("<text/>", &owner), nullptr);
}

TEST(Registry, FirstRegistrationKeepsItsName)
{
    FAN_BuilderFactory::registerBuilders(); // the built-in names are taken first
    MarkerBuilder first;
    MarkerBuilder later;
    FAN_BuilderFactory::registerBuilder("marker", &first);
    FAN_BuilderFactory::registerBuilder("marker", &later);
    FAN_BuilderFactory::registerBuilder("text", &later); // taken by the built-in builder
    QWidget owner;
    EXPECT_EQ(BuildXml("<marker name='m'/>", &owner)->objectName(), "m-marker");
    EXPECT_NE(qobject_cast<QLabel*>(BuildXml("<text/>", &owner)), nullptr);
}

TEST(Registry, UsedActionsAreHandedOverOnce)
{
    QAction known("Known");
    FAN_BuilderFactory::setActions({{"known", &known}});
    QWidget widget;
    FAN_BuilderFactory::clearActionUsed();
    FAN_BuilderFactory::setActionUsed("unknown", &widget);
    FAN_BuilderFactory::setActionUsed("known", &widget);
    FAN_BuilderFactory::UsedActions used;
    FAN_BuilderFactory::getActionUsed(used);
    ASSERT_EQ(used.size(), 1u);
    EXPECT_EQ(used["known"].first, &known);
    EXPECT_EQ(used["known"].second, &widget);
    FAN_BuilderFactory::getActionUsed(used);
    EXPECT_TRUE(used.empty());

    FAN_BuilderFactory::setActionUsed("known", &widget);
    FAN_BuilderFactory::setActionUsed("known", nullptr); // a null widget takes the record back
    FAN_BuilderFactory::getActionUsed(used);
    EXPECT_TRUE(used.empty());
    EXPECT_EQ(FAN_BuilderFactory::getAction(QString()), nullptr);
    FAN_BuilderFactory::setActions({});
}

namespace
{
class CountingLocalizer : public FAN_Localizer
{
public:
    explicit CountingLocalizer(int* deleted) : m_deleted(deleted) {}
    ~CountingLocalizer() override { ++*m_deleted; }

private:
    int* m_deleted;
};
} // namespace

TEST(Localizer, RegisterDeletesTheEarlierOneAndDefaultKeepsNullText)
{
    int deleted = 0;
    FAN_Localizer::Register(new CountingLocalizer(&deleted));
    FAN_Localizer::Register(new CountingLocalizer(&deleted));
    EXPECT_EQ(deleted, 1);
    FAN_Localizer::Register(new FAN_Localizer);
    EXPECT_EQ(deleted, 2);
    EXPECT_TRUE(FAN_Localizer::Instance()->GetString(QString()).isNull());
    EXPECT_EQ(FAN_Localizer::Instance()->GetResourcePath("a.png"), "a.png");
}

TEST(CommonAttributes, BackgroundImageBeatsChannelsWhichBeatColourName)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(Qt::red);
    const QString png = folder.filePath("bg.png");
    ASSERT_TRUE(image.save(png));

    struct
    {
        QString attributes;
        bool texture;
        QColor color;
    } cases[] = {
        {QString("backgroundimage='%1' r='1' g='2' b='3' alpha='255' backgroundcolor='#00ff00'").arg(png),
         true,
         {}},
        {"r='1' g='2' b='3' alpha='255' backgroundcolor='#00ff00'", false, QColor(1, 2, 3)},
        {"r='1' g='2' b='3' backgroundcolor='#00ff00'", false, QColor(0, 255, 0)},
    };
    for (const auto& c : cases)
    {
        QWidget owner;
        QWidget* built = BuildXml("<combobox " + c.attributes + "/>", &owner);
        ASSERT_NE(built, nullptr);
        EXPECT_TRUE(built->autoFillBackground()) << c.attributes.toStdString();
        const QBrush brush = built->palette().brush(built->backgroundRole());
        if (c.texture)
            EXPECT_EQ(brush.texture().size(), QSize(4, 4));
        else
            EXPECT_EQ(brush.color(), c.color) << c.attributes.toStdString();
    }
}

TEST(CommonAttributes, SizesAndToolTip)
{
    QWidget owner;
    QWidget* built =
        BuildXml("<combobox minwidth='-3' maxwidth='50' fixedheight='20' tooltip='Tip'/>", &owner);
    ASSERT_NE(built, nullptr);
    EXPECT_EQ(built->minimumWidth(), 0);
    EXPECT_EQ(built->maximumWidth(), 50);
    EXPECT_EQ(built->minimumHeight(), 20);
    EXPECT_EQ(built->maximumHeight(), 20);
    EXPECT_EQ(built->toolTip(), "Tip");
}

TEST(FontAttributes, MissingBoldTurnsAnInheritedBoldFontPlain)
{
    QWidget owner;
    QFont bold = owner.font();
    bold.setBold(true);
    bold.setPointSize(11);
    owner.setFont(bold);
    auto* plain = qobject_cast<QLabel*>(BuildXml("<text size='14'/>", &owner));
    ASSERT_NE(plain, nullptr);
    EXPECT_FALSE(plain->font().bold());
    EXPECT_EQ(plain->font().pointSize(), 14);
    auto* italic = qobject_cast<QLabel*>(BuildXml("<text bold='true' italic='true'/>", &owner));
    EXPECT_TRUE(italic->font().bold());
    EXPECT_TRUE(italic->font().italic());
}

TEST(Slider, MissingValuesFollowTheMinimumAndTheStep)
{
    struct
    {
        const char* xml;
        int minimum, maximum, position, pageStep, tickInterval;
        Qt::Orientation orientation;
    } cases[] = {
        {"<slider min='10'/>", 10, 10, 10, 1, 1, Qt::Vertical},
        {"<slider orientation='hor' min='0' max='100' step='5'/>", 0, 100, 0, 5, 5, Qt::Horizontal},
        {"<slider min='0' max='100' pos='40' step='5' pageStep='20' tickInterval='10'/>", 0, 100, 40, 20, 10,
         Qt::Vertical},
    };
    for (const auto& c : cases)
    {
        QWidget owner;
        auto* slider = qobject_cast<QSlider*>(BuildXml(c.xml, &owner));
        ASSERT_NE(slider, nullptr) << c.xml;
        EXPECT_EQ(slider->minimum(), c.minimum) << c.xml;
        EXPECT_EQ(slider->maximum(), c.maximum) << c.xml;
        EXPECT_EQ(slider->value(), c.position) << c.xml;
        EXPECT_EQ(slider->pageStep(), c.pageStep) << c.xml;
        EXPECT_EQ(slider->tickInterval(), c.tickInterval) << c.xml;
        EXPECT_EQ(slider->orientation(), c.orientation) << c.xml;
    }
}

TEST(LineEdit, AlignmentAndMaximumLength)
{
    struct
    {
        const char* xml;
        Qt::Alignment alignment;
    } cases[] = {
        {"<lineedit align='left'/>", Qt::AlignLeft},
        {"<lineedit align='center'/>", Qt::AlignCenter},
        {"<lineedit align='middle'/>", Qt::AlignRight},
    };
    for (const auto& c : cases)
    {
        QWidget owner;
        auto* edit = qobject_cast<QLineEdit*>(BuildXml(c.xml, &owner));
        ASSERT_NE(edit, nullptr);
        EXPECT_EQ(edit->alignment(), c.alignment) << c.xml;
    }
    QWidget owner;
    EXPECT_EQ(qobject_cast<QLineEdit*>(BuildXml("<lineedit maxlength='4'/>", &owner))->maxLength(), 4);
}

TEST(Containers, CommentsAreNoPagesOrTabs)
{
    QWidget owner;
    auto* stack = qobject_cast<QStackedWidget*>(
        BuildXml("<stack><text value='1'/><!-- between --><text value='2'/><image/></stack>", &owner));
    ASSERT_NE(stack, nullptr);
    EXPECT_EQ(stack->count(), 2); // the image without "src" gives no page
    auto* bar =
        qobject_cast<QTabBar*>(BuildXml("<tabbar><tab text='One'/><!-- c --><other/></tabbar>", &owner));
    ASSERT_NE(bar, nullptr);
    ASSERT_EQ(bar->count(), 1);
    EXPECT_EQ(bar->tabText(0), "One");
    auto* tabs = qobject_cast<QTabWidget*>(
        BuildXml("<tabwidget tabs='A,,C'><text/><text/><text/><text/></tabwidget>", &owner));
    ASSERT_NE(tabs, nullptr);
    ASSERT_EQ(tabs->count(), 4);
    EXPECT_EQ(tabs->tabText(0), "A");
    EXPECT_EQ(tabs->tabText(1), "");
    EXPECT_EQ(tabs->tabText(2), "C");
    EXPECT_EQ(tabs->tabText(3), "");
}

TEST(Containers, FrameMarginAndButtonGroupExclusivity)
{
    QWidget owner;
    auto* empty = qobject_cast<FAN_QFrame*>(BuildXml("<frame margin='6'/>", &owner));
    ASSERT_NE(empty, nullptr);
    ASSERT_NE(empty->layout(), nullptr);
    EXPECT_EQ(empty->layout()->contentsMargins().left(), 6);

    const char* group = "<buttongroup %1><layout><row><col><button name='a' text='A' toggle='true'/></col>"
                        "<col><button name='b' text='B' toggle='true'/></col></row></layout></buttongroup>";
    for (bool exclusive : {true, false})
    {
        auto* built = qobject_cast<FAN_QButtonGroup*>(
            BuildXml(QString::fromUtf8(group).arg(exclusive ? "" : "exclusive='false'"), &owner));
        ASSERT_NE(built, nullptr);
        auto* a = built->findChild<QAbstractButton*>("a");
        auto* b = built->findChild<QAbstractButton*>("b");
        ASSERT_TRUE(a && b);
        a->click();
        b->click();
        EXPECT_EQ(a->isChecked(), !exclusive);
        EXPECT_TRUE(b->isChecked());
    }
}

} // namespace layout_and_builder_test
