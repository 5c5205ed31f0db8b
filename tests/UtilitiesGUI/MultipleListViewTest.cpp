// One list of items in large icons, a small-icon list or a details table.
#include "GUT_ConfigGUI.h"
#include "UI_MultipleListView.h"
#include "UT_Config.h"

#include <QElapsedTimer>
#include <QHeaderView>
#include <QSignalSpy>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace multiple_list_view_test
{

namespace
{
QPixmap Filled(int side, Qt::GlobalColor colour)
{
    QPixmap pixmap(side, side);
    pixmap.fill(colour);
    return pixmap;
}

// The product's GUI configuration with the item texts switched on or off.
class TextsConfig : public GUT_ConfigGUI
{
public:
    explicit TextsConfig(bool texts) : m_texts(texts) {}
    void Init(std::map<BoolConfig_t, bool>& bools, std::map<IntConfig_t, int>& ints,
              std::map<StringConfig_t, UT_String>& strings) override
    {
        GUT_ConfigGUI::Init(bools, ints, strings);
        bools[static_cast<BoolConfig_t>(40)] = m_texts;
    }

private:
    bool m_texts;
};

struct Fixture
{
    Fixture()
    {
        for (char const* name : {"walk", "run", "jump"})
        {
            auto item = std::make_unique<UI_MultipleListViewItem>(&view);
            item->setText(0, QString::fromUtf8(name));
            item->setText(1, QString::number(std::strlen(name)));
            item->setPixmaps(Filled(16, Qt::red), Filled(80, Qt::blue));
            items.push_back(std::move(item));
        }
    }
    UI_MultipleListView view;
    std::vector<std::unique_ptr<UI_MultipleListViewItem>> items;
};
} // namespace

TEST(UI_MultipleListView, LargeIconCellsFollowTheIconSizeAndTheTextSwitch)
{
    struct Case
    {
        bool texts;
        QSize cell;
    };
    for (Case const c : {Case{true, QSize(94, 114)}, Case{false, QSize(83, 83)}})
    {
        UT_Config<GUT_ConfigGUI>::Register(new TextsConfig(c.texts));
        UI_MultipleListView view;
        view.setMode(UI_MultipleListView::LargeIcons);
        EXPECT_EQ(view.GetIconView()->gridSize(), c.cell);
        EXPECT_EQ(view.GetIconView()->iconSize(), QSize(80, 80));
    }
    UT_Config<GUT_ConfigGUI>::Register(new GUT_ConfigGUI());
}

TEST(UI_MultipleListView, ModesSwapIconsOnceAndTheSameModeEmitsNothing)
{
    Fixture f;
    EXPECT_EQ(f.view.mode(), UI_MultipleListView::List);
    QSignalSpy changed(&f.view, &UI_MultipleListView::modeChanged);
    f.view.setMode(UI_MultipleListView::List);
    EXPECT_EQ(changed.count(), 0);

    auto iconSide = [&f] { return f.items[0]->GetIconEntry()->icon().availableSizes().value(0).width(); };
    EXPECT_EQ(iconSide(), 16);
    f.view.setMode(UI_MultipleListView::LargeIcons);
    EXPECT_EQ(iconSide(), 80);
    EXPECT_EQ(f.view.currentWidget(), f.view.GetIconView());
    f.view.setMode(UI_MultipleListView::Details);
    EXPECT_EQ(f.view.currentWidget(), f.view.GetListView());
    EXPECT_EQ(iconSide(), 80); // the details mode leaves the icon entries alone
    f.view.setMode(UI_MultipleListView::List);
    EXPECT_EQ(iconSide(), 16);
    EXPECT_EQ(changed.count(), 3);
    EXPECT_EQ(f.view.GetListView()->objectName(), QStringLiteral("list view"));
}

TEST(UI_MultipleListView, LookupsAndSortingUseTheRightView)
{
    Fixture f;
    f.view.addColumn(QStringLiteral("Name"));
    f.view.addColumn(QStringLiteral("Length"));
    // The details view is searched even in the icon modes.
    EXPECT_EQ(f.view.findItem(QStringLiteral("run"), 0, Qt::MatchExactly), f.items[1].get());
    EXPECT_EQ(f.view.findItem(QStringLiteral("3"), 1, Qt::MatchExactly), f.items[1].get());
    EXPECT_EQ(f.view.index(f.items[2].get()), 2);
    EXPECT_EQ(f.view.index(nullptr), -1);
    EXPECT_EQ(f.view.itemAt(5), nullptr);
    EXPECT_EQ(f.view.itemAt(-1), nullptr);

    // sort(-1) keeps the icon order but sorts the details view.
    f.view.sort(-1, true);
    EXPECT_EQ(f.view.itemAt(0), f.items[0].get());
    EXPECT_EQ(f.view.GetListView()->topLevelItem(0)->text(0), QStringLiteral("jump"));
    f.view.sort(0, true);
    EXPECT_EQ(f.view.itemAt(0), f.items[2].get());

    // In the details mode the details view's current entry counts, whatever the icon view holds.
    f.view.GetIconView()->setCurrentItem(f.items[0]->GetIconEntry());
    f.view.GetListView()->setCurrentItem(f.items[1]->GetListEntry());
    EXPECT_EQ(f.view.selectedItem(), f.items[0].get());
    f.view.setMode(UI_MultipleListView::Details);
    EXPECT_EQ(f.view.selectedItem(), f.items[1].get());
    EXPECT_EQ(f.view.currentItem(), f.items[1].get());

    // Deleting an item removes both entries.
    f.items[1].reset();
    EXPECT_EQ(f.view.count(), 2);
    EXPECT_EQ(f.view.GetListView()->topLevelItemCount(), 2);
    f.view.ClearList();
    for (auto& item : f.items)
        item.release(); // ClearList deleted them
    EXPECT_EQ(f.view.count(), 0);
}

TEST(UI_MultipleListView, SecondClickOnTheSoleSelectionRenamesAfterTheDelay)
{
    Fixture f;
    f.view.setSelectionMode(UI_MultipleListView::Single);
    for (auto& item : f.items)
        item->setRenameEnabled(0, true);
    f.view.resize(300, 300);
    f.view.show();
    QApplication::processEvents();
    IconView* const icons = f.view.GetIconView();
    auto centreOf = [icons](UI_MultipleListViewItem* item)
    { return icons->visualItemRect(item->GetIconEntry()).center(); };
    // A first click selects; a click on another entry does not rename.
    QTest::mouseClick(icons->viewport(), Qt::LeftButton, Qt::NoModifier, centreOf(f.items[0].get()));
    QTest::qWait(50);
    QTest::mouseClick(icons->viewport(), Qt::LeftButton, Qt::NoModifier, centreOf(f.items[1].get()));
    QTest::qWait(IconView::kRenameDelayMs + 150);
    EXPECT_FALSE(icons->IsRenaming());

    // The second click on the selected entry, then the delay. The "not yet" check only counts while the
    // delay has surely not passed: a loaded machine may make the wait longer, never shorter.
    QTest::qWait(500); // not a double click
    QElapsedTimer sinceClick;
    sinceClick.start();
    QTest::mouseClick(icons->viewport(), Qt::LeftButton, Qt::NoModifier, centreOf(f.items[1].get()));
    QTest::qWait(IconView::kRenameDelayMs - 300);
    bool const renamingEarly = icons->IsRenaming();
    if (sinceClick.elapsed() < IconView::kRenameDelayMs)
    {
        EXPECT_FALSE(renamingEarly);
    }
    QElapsedTimer waited;
    waited.start();
    while (!icons->IsRenaming() && waited.elapsed() < 5000)
        QTest::qWait(10);
    EXPECT_TRUE(icons->IsRenaming());

    QSignalSpy renamed(&f.view, &UI_MultipleListView::itemRenamed);
    f.items[1]->GetIconEntry()->setText(QStringLiteral("sprint"));
    ASSERT_EQ(renamed.count(), 1);
    EXPECT_EQ(renamed[0][0].value<UI_MultipleListViewItem*>(), f.items[1].get());
    EXPECT_EQ(renamed[0][2].toString(), QStringLiteral("sprint"));
}

TEST(UI_MultipleListView, SelectAllOnlyWhereSeveralMayBeSelected)
{
    Fixture f;
    struct Case
    {
        UI_MultipleListView::SelectionMode mode;
        int selected;
    };
    for (Case const c : {Case{UI_MultipleListView::Single, 0}, Case{UI_MultipleListView::Extended, 3},
                         Case{UI_MultipleListView::Multi, 3}})
    {
        f.view.clearSelection();
        f.view.setSelectionMode(c.mode);
        f.view.GetIconView()->selectAll();
        EXPECT_EQ(f.view.GetIconView()->selectedItems().size(), c.selected);
    }
}

} // namespace multiple_list_view_test

namespace multiple_list_view_test
{
namespace
{
// An item that counts its own destruction.
class CountedItem : public UI_MultipleListViewItem
{
public:
    CountedItem(UI_MultipleListView* view, int& gone) : UI_MultipleListViewItem(view), m_gone(gone) {}
    ~CountedItem() override { ++m_gone; }

private:
    int& m_gone;
};
} // namespace

// Items made in a batch join both views only at its (outermost) end, in the order they were made, with what
// they were given meanwhile; an item deleted within the batch never joins. Clearing then takes every entry
// out of both views and deletes every owner, and an icon entry without owner too.
TEST(UI_MultipleListView, BatchedItemsJoinAtTheEndAndClearingDeletesEveryOwner)
{
    UI_MultipleListView view;
    view.setMode(UI_MultipleListView::List);
    view.addColumn(QStringLiteral("Name"));
    view.addColumn(QStringLiteral("Size"));
    int gone = 0;
    QPixmap const small = Filled(16, Qt::red);
    QPixmap const large = Filled(80, Qt::blue);
    std::vector<UI_MultipleListViewItem*> made;
    view.BeginBatch();
    view.BeginBatch();
    for (char const* name : {"walk", "run", "skip", "jump"})
    {
        auto* const item = new CountedItem(&view, gone);
        item->setText(0, QString::fromUtf8(name));
        item->setText(1, QString::number(std::strlen(name)));
        item->setPixmaps(small, large);
        item->setRenameEnabled(0, true);
        item->setDragEnabled(true);
        made.push_back(item);
    }
    delete made[2];
    made.erase(made.begin() + 2);
    view.EndBatch();
    EXPECT_EQ(view.count(), 0) << "the inner end is not the end";
    EXPECT_EQ(view.GetListView()->topLevelItemCount(), 0);
    view.EndBatch();
    view.EndBatch(); // one too many changes nothing

    ASSERT_EQ(view.count(), 3);
    ASSERT_EQ(view.GetListView()->topLevelItemCount(), 3);
    for (int row = 0; row < 3; ++row)
    {
        EXPECT_EQ(view.itemAt(row), made[std::size_t(row)]);
        EXPECT_EQ(view.GetListView()->topLevelItem(row), made[std::size_t(row)]->GetListEntry());
        EXPECT_EQ(view.GetListView()->topLevelItem(row)->text(1), made[std::size_t(row)]->text(1));
        EXPECT_TRUE(made[std::size_t(row)]->GetIconEntry()->flags() & Qt::ItemIsEditable);
        EXPECT_TRUE(made[std::size_t(row)]->GetListEntry()->flags() & Qt::ItemIsDragEnabled);
        EXPECT_FALSE(made[std::size_t(row)]->GetIconEntry()->icon().isNull());
    }
    EXPECT_EQ(made[0]->GetIconEntry()->icon().cacheKey(), made[1]->GetIconEntry()->icon().cacheKey())
        << "items showing one picture share its icon";
    // An item made outside a batch joins at once.
    auto* const late = new CountedItem(&view, gone);
    late->setText(0, QStringLiteral("hop"));
    EXPECT_EQ(view.count(), 4);
    view.GetIconView()->addItem(QStringLiteral("stray"));

    view.ClearList();
    EXPECT_EQ(gone, 5) << "the one deleted in the batch and the four cleared";
    EXPECT_EQ(view.count(), 0);
    EXPECT_EQ(view.GetIconView()->count(), 0);
    EXPECT_EQ(view.GetListView()->topLevelItemCount(), 0);
}

// Filled in a batch while another view shows, the hidden details view takes its entries only when it is
// needed, but however that comes it then holds what it would have held at once: every item but the one
// deleted meanwhile, in the list's order, an item made later after them, the selection and current item
// given. Cleared before it is needed, the list deletes every owner once.
TEST(UI_MultipleListView, TheHiddenDetailsViewTakesABatchWhenFirstNeededInTheListsOrder)
{
    auto select = [](UI_MultipleListView& view, UI_MultipleListViewItem* item)
    {
        view.setCurrentItem(item);
        view.setSelected(item, true);
    };
    struct Case
    {
        char const* name;
        std::function<void(UI_MultipleListView&, UI_MultipleListViewItem*)> need;
        bool selects = false;
    } const cases[] = {
        {"the details mode", [](UI_MultipleListView& view, UI_MultipleListViewItem*)
         { view.setMode(UI_MultipleListView::Details); }},
        {"shown directly", [](UI_MultipleListView& view, UI_MultipleListViewItem*)
         { view.setCurrentWidget(view.GetListView()); }},
        {"a look-up", [](UI_MultipleListView& view, UI_MultipleListViewItem*)
         { EXPECT_NE(view.findItem(QStringLiteral("skip"), 0, Qt::MatchExactly), nullptr); }},
        {"a sort", [](UI_MultipleListView& view, UI_MultipleListViewItem*) { view.sort(0, true); }},
        {"a selection", select, true},
        {"a later item", [](UI_MultipleListView&, UI_MultipleListViewItem*) {}},
        {"cleared unseen", nullptr},
    };
    for (auto startMode : {UI_MultipleListView::List, UI_MultipleListView::LargeIcons})
        for (Case const& c : cases)
        {
            SCOPED_TRACE(std::string(c.name) +
                         (startMode == UI_MultipleListView::List ? ", list" : ", icons"));
            int gone = 0;
            {
                UI_MultipleListView view;
                view.setMode(startMode);
                view.addColumn(QStringLiteral("Name"));
                std::vector<CountedItem*> made;
                view.BeginBatch();
                for (char const* name : {"walk", "run", "skip", "jump"})
                {
                    made.push_back(new CountedItem(&view, gone));
                    made.back()->setText(0, QString::fromUtf8(name));
                }
                view.sort(0, true);
                view.EndBatch();
                ASSERT_EQ(view.count(), 4);
                // jump, run, skip, walk, and run is taken out before anything needs the details view.
                delete made[1];
                if (!c.need)
                {
                    view.ClearList();
                    EXPECT_EQ(gone, 4);
                    EXPECT_EQ(view.count(), 0);
                    EXPECT_EQ(view.GetListView()->topLevelItemCount(), 0);
                    continue;
                }
                c.need(view, made[0]);
                auto* const late = new CountedItem(&view, gone);
                late->setText(0, QStringLiteral("hop"));
                if (!c.selects)
                    select(view, made[0]);
                QStringList icons, details;
                for (int row = 0; row < view.count(); ++row)
                    icons << view.itemAt(row)->text(0);
                QTreeWidget const* const tree = view.GetListView();
                for (int row = 0; row < tree->topLevelItemCount(); ++row)
                    details << tree->topLevelItem(row)->text(0);
                EXPECT_EQ(icons, (QStringList{"jump", "skip", "walk", "hop"}));
                EXPECT_EQ(details, icons);
                EXPECT_EQ(tree->currentItem(), made[0]->GetListEntry());
                EXPECT_EQ(tree->selectedItems(), QList<QTreeWidgetItem*>{made[0]->GetListEntry()});
                view.setMode(UI_MultipleListView::Details);
                EXPECT_EQ(view.selectedItem(), made[0]);
                EXPECT_TRUE(made[0]->isSelected());
                view.ClearList();
                EXPECT_EQ(gone, 5);
            }
            EXPECT_EQ(gone, c.need ? 5 : 4) << "nothing deleted twice";
        }
}
} // namespace multiple_list_view_test

namespace multiple_list_view_test
{
namespace
{
// An item whose length column is written only when asked for, counting the writes.
class LazyItem : public UI_MultipleListViewItem
{
public:
    LazyItem(UI_MultipleListView* view, QString const& name, int& writes)
        : UI_MultipleListViewItem(view), m_writes(writes)
    {
        setText(0, name);
        deferDetails();
    }

protected:
    void writeDetails() override
    {
        ++m_writes;
        setText(1, QString::number(text(0).size()));
    }

private:
    int& m_writes;
};
} // namespace

// A sort asked for within a batch puts the items into both views in order as the batch ends; texts past
// column 0 that items put off are written once each, when first read or when the details view shows.
TEST(UI_MultipleListView, BatchesSortAsTheyEndAndDeferredDetailsAreWrittenOnceWhenNeeded)
{
    UI_MultipleListView view;
    view.addColumn(QStringLiteral("Name"));
    view.addColumn(QStringLiteral("Length"));
    int writes = 0;
    std::vector<std::unique_ptr<LazyItem>> items;
    view.BeginBatch();
    for (char const* name : {"walk", "run", "jump"})
        items.push_back(std::make_unique<LazyItem>(&view, QString::fromUtf8(name), writes));
    view.sort(0, true);
    EXPECT_EQ(view.count(), 0);
    view.EndBatch();
    ASSERT_EQ(view.count(), 3);
    QStringList const sorted{"jump", "run", "walk"};
    for (int row = 0; row < 3; ++row)
    {
        EXPECT_EQ(view.itemAt(row)->text(0), sorted[row]);
        EXPECT_EQ(view.GetListView()->topLevelItem(row)->text(0), sorted[row]);
    }
    EXPECT_EQ(view.GetListView()->header()->sortIndicatorSection(), 0);
    EXPECT_EQ(writes, 0) << "nothing asked for the lengths yet";

    EXPECT_EQ(items[1]->text(1), QStringLiteral("3"));
    EXPECT_EQ(items[1]->text(1), QStringLiteral("3"));
    EXPECT_EQ(writes, 1);
    EXPECT_EQ(view.findItem(QStringLiteral("4"), 1, Qt::MatchExactly), items[2].get()) << "jump, the first";
    EXPECT_EQ(writes, 3);

    // However the details view comes to show, its texts are there.
    items[2]->deferDetails();
    items[2]->setText(0, QStringLiteral("hop"));
    view.setCurrentWidget(view.GetListView());
    EXPECT_EQ(writes, 4);
    EXPECT_EQ(items[2]->GetListEntry()->text(1), QStringLiteral("3"));
    // Sorting by a later column sorts both views by it.
    view.sort(1, false);
    EXPECT_EQ(view.itemAt(0)->text(1), QStringLiteral("4"));
    EXPECT_EQ(view.GetListView()->topLevelItem(0)->text(1), QStringLiteral("4"));
    EXPECT_EQ(writes, 4);
}
} // namespace multiple_list_view_test
