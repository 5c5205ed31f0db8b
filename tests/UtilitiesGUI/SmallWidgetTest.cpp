// The small widgets of forms and panels.
#include "GUT_Action.h"
#include "GUT_ActionComboBox.h"
#include "GUT_ActionTarget.h"
#include "GUT_CmdUI.h"
#include "UI_ColorLabel.h"
#include "UI_DragListBox.h"
#include "UI_DropDownMenu.h"
#include "UI_FileIconProvider.h"
#include "UI_HotKeyButton.h"
#include "UI_MultipleDirectionWidgetInterface.h"
#include "UI_OKCancelButtons.h"
#include "WUComboBox.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace small_widget_test
{

TEST(UI_OKCancelButtons, PairIsTwiceItsWiderButton)
{
    UI_OKCancelButtons pair(nullptr, "buttons");
    QPushButton* const ok = pair.findChild<QPushButton*>(QStringLiteral("btnOK"));
    QPushButton* const cancel = pair.findChild<QPushButton*>(QStringLiteral("btnCancel"));
    ASSERT_TRUE(ok && cancel);
    int const cell = std::max(ok->sizeHint().width(), cancel->sizeHint().width());
    EXPECT_EQ(pair.width(), 2 * cell);
    EXPECT_EQ(pair.sizeHint(), pair.size());
    EXPECT_LT(cancel->x(), ok->x());
    EXPECT_TRUE(ok->isDefault());
    EXPECT_FALSE(cancel->autoDefault());
    int okClicks = 0;
    QObject::connect(&pair, &UI_OKCancelButtons::clickedOK, [&okClicks] { ++okClicks; });
    ok->click();
    EXPECT_EQ(okClicks, 1);
    pair.EnableBtnOK(false);
    EXPECT_FALSE(ok->isEnabled());
}

TEST(UI_HotKeyButton, RecordsOneKeyWithTheModifiersThatMatter)
{
    struct Case
    {
        int key;
        Qt::KeyboardModifiers modifiers;
        QKeySequence recorded;
    };
    Case const cases[] = {
        {Qt::Key_Exclam, Qt::ShiftModifier, QKeySequence(Qt::Key_Exclam)},
        {Qt::Key_A, Qt::ShiftModifier, QKeySequence(Qt::SHIFT | Qt::Key_A)},
        {Qt::Key_F5, Qt::ControlModifier | Qt::AltModifier, QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_F5)},
        {Qt::Key_1, Qt::MetaModifier, QKeySequence(Qt::META | Qt::Key_1)},
    };
    for (Case const& c : cases)
    {
        UI_HotKeyButton button(nullptr, "hotKey");
        QSignalSpy changed(&button, &UI_HotKeyButton::valueChanged);
        button.setChecked(true);
        QKeyEvent shiftAlone(QEvent::KeyPress, Qt::Key_Shift, Qt::ShiftModifier);
        QApplication::sendEvent(&button, &shiftAlone);
        EXPECT_TRUE(button.isChecked()); // still recording
        QKeyEvent press(QEvent::KeyPress, c.key, c.modifiers);
        QApplication::sendEvent(&button, &press);
        EXPECT_TRUE(press.isAccepted());
        EXPECT_EQ(button.KeySequence(), c.recorded) << c.key;
        EXPECT_FALSE(button.isChecked());
        EXPECT_EQ(changed.count(), 1);
    }
    EXPECT_TRUE(UI_HotKeyButton::IsShiftKey(Qt::Key_Exclam));
    EXPECT_TRUE(UI_HotKeyButton::IsShiftKey(Qt::Key_Backtab));
    EXPECT_TRUE(UI_HotKeyButton::IsShiftKey(Qt::Key_AsciiTilde));
    EXPECT_FALSE(UI_HotKeyButton::IsShiftKey(Qt::Key_A));
    EXPECT_FALSE(UI_HotKeyButton::IsShiftKey(Qt::Key_Space));
}

TEST(UI_HotKeyButton, NotRecordingLeavesKeysAlone)
{
    UI_HotKeyButton button(nullptr, "hotKey");
    button.SetKeySequence(QKeySequence(QStringLiteral("Ctrl+K")));
    QKeyEvent press(QEvent::KeyPress, Qt::Key_B, Qt::NoModifier);
    QApplication::sendEvent(&button, &press);
    EXPECT_EQ(button.KeySequence(), QKeySequence(QStringLiteral("Ctrl+K")));
    button.SetKeySequence(QKeySequence());
    EXPECT_EQ(button.text(), QStringLiteral("None"));
}

namespace
{
UI_DragListBox* SixItems(QWidget* parent)
{
    auto* const list = new UI_DragListBox(parent, "list");
    for (char const* name : {"a", "b", "c", "d", "e", "f"})
        list->addItem(QString::fromLatin1(name));
    return list;
}
} // namespace

TEST(UI_DragListBox, MoveItemLandsBeforeTheDestination)
{
    struct Case
    {
        int source, destination, final;
        char const* order;
    };
    Case const cases[] = {
        {2, 5, 4, "abdecf"},
        {4, 1, 1, "aebcdf"},
        {0, 6, 5, "bcdefa"},
    };
    for (Case const& c : cases)
    {
        std::unique_ptr<UI_DragListBox> list(SixItems(nullptr));
        int destination = c.destination;
        list->MoveItem(c.source, destination);
        EXPECT_EQ(destination, c.final);
        QString order;
        for (int i = 0; i < list->count(); ++i)
            order += list->item(i)->text();
        EXPECT_EQ(order, QString::fromLatin1(c.order));
        EXPECT_EQ(list->currentRow(), c.final);
    }
}

TEST(UI_DragListBox, PayloadIsFourBytesOfTheIndex)
{
    QWidget source;
    UI_DragListBox::DragObject drag(3, &source, "drag");
    int index = -1;
    ASSERT_TRUE(UI_DragListBox::DragObject::decode(drag.mimeData(), index));
    EXPECT_EQ(index, 3);
    QMimeData wrong;
    wrong.setData(QString::fromLatin1(UI_DragListBox::MIME_TYPE), QByteArray("12345"));
    EXPECT_FALSE(UI_DragListBox::DragObject::decode(&wrong, index));
    QMimeData other;
    other.setText(QStringLiteral("x"));
    EXPECT_FALSE(UI_DragListBox::DragObject::canDecode(&other));
}

TEST(UI_DragListBox, DropsReportMovesThatChangeSomething)
{
    struct Case
    {
        int source, over;
        bool moves;
        int destination;
    };
    // Six items; over -1 is below the last one.
    Case const cases[] = {
        {2, 2, false, -1}, {2, 3, false, -1},  {0, 3, true, 3},    {4, 1, true, 1},
        {1, -1, true, 6},  {5, -1, false, -1}, {-1, 2, false, -1},
    };
    for (Case const& c : cases)
    {
        int destination = -1;
        EXPECT_EQ(UI_DragListBox::MoveForDrop(c.source, c.over, 6, destination), c.moves)
            << c.source << " " << c.over;
        EXPECT_EQ(destination, c.destination) << c.source << " " << c.over;
    }
    // The reported destination put through MoveItem puts the item last.
    std::unique_ptr<UI_DragListBox> list(SixItems(nullptr));
    int destination = 6;
    list->MoveItem(1, destination);
    EXPECT_EQ(list->item(5)->text(), QStringLiteral("b"));
}

TEST(WUComboBox, TextFieldIsReadOnlyUnlessEditable)
{
    WUComboBox fixed(nullptr, "fixed");
    ASSERT_NE(fixed.lineEdit(), nullptr);
    EXPECT_TRUE(fixed.lineEdit()->isReadOnly());
    WUComboBox free(true, nullptr, "free");
    EXPECT_FALSE(free.lineEdit()->isReadOnly());
    fixed.setLineEdit(new QLineEdit);
    EXPECT_TRUE(fixed.lineEdit()->isReadOnly());
}

namespace
{
class Panel : public UI_MultipleDirectionWidgetInterface
{
public:
    int updates = 0;
    void UpdateLayout() override { ++updates; }
};
} // namespace

TEST(UI_MultipleDirectionWidgetInterface, UpdatesOnChangeAndOnShow)
{
    Panel panel;
    panel.setLayoutDirection(UI_MultipleDirectionWidgetInterface::eVertical);
    EXPECT_EQ(panel.updates, 0);
    panel.setLayoutDirection(UI_MultipleDirectionWidgetInterface::eHorizontal);
    EXPECT_EQ(panel.updates, 1);
    panel.show();
    EXPECT_EQ(panel.updates, 2);
}

TEST(UI_FileIconProvider, LinkLoopsGiveTheGenericIcon)
{
    QTemporaryDir dir;
    QString const a = dir.path() + QStringLiteral("/a");
    QString const b = dir.path() + QStringLiteral("/b");
    ASSERT_TRUE(QFile::link(b, a));
    ASSERT_TRUE(QFile::link(a, b));
    QFile plain(dir.path() + QStringLiteral("/plain.txt"));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    UI_FileIconProvider provider(nullptr, "icons");
    QPixmap const* const loop = provider.pixmap(QFileInfo(a));
    ASSERT_NE(loop, nullptr);
    EXPECT_LE(loop->width(), 16);
    ASSERT_NE(provider.pixmap(QFileInfo(plain.fileName())), nullptr);
    EXPECT_NE(provider.webPagePixmap(), nullptr);
}

TEST(UI_ColorLabel, ChosenColourIsKeptAndAnnounced)
{
    UI_ColorLabel label(nullptr, "colour");
    label.SetColor(Qt::red);
    QSignalSpy changed(&label, &UI_ColorLabel::ColorChanged);
    label.SetChooser([](QColor const&, QWidget*) { return QColor(); }); // cancelled
    label.click();
    EXPECT_EQ(label.GetColor(), QColor(Qt::red));
    label.SetChooser([](QColor const&, QWidget*) { return QColor(Qt::blue); });
    label.click();
    EXPECT_EQ(label.GetColor(), QColor(Qt::blue));
    ASSERT_EQ(changed.count(), 1);
    label.click(); // the same colour again: nothing to say
    EXPECT_EQ(changed.count(), 1);
}

TEST(UI_DropDownMenu, IsANamedTargetWhileItLives)
{
    GUT_ActionTarget target(std::string("layoutsMenu"));
    {
        UI_DropDownMenu menu(nullptr, QStringLiteral("layoutsMenu"));
        EXPECT_TRUE(GUT_ActionTargetList::IsRegistred(&menu));
        ASSERT_TRUE(GUT_ActionTargetList::ResolveTarget(target));
        EXPECT_EQ(target.m_target, &menu);
    }
    EXPECT_EQ(target.m_target, nullptr);
    EXPECT_FALSE(GUT_ActionTargetList::ResolveTarget(target));
}

// A receiver of the combo box's actions.
class Runner : public QObject
{
    Q_OBJECT
public:
    int runs = 0;
    bool enabled = true;
public slots:
    void OnRun() { ++runs; }
    void OnUpdateRun(GUT_CmdUI* ui) { ui->SetEnabled(enabled); }
};

TEST(GUT_ActionComboBox, PlainTextsThenSeparatorThenActions)
{
    Runner runner;
    QObject owner;
    std::list<GUT_Action*> actions;
    for (char const* name : {"first", "second"})
    {
        auto* const action = new GUT_Action(QString::fromLatin1(name), QKeySequence(), &owner, name);
        action->Connect(GUT_ActionTarget(&runner), "1OnRun()");
        actions.push_back(action);
    }
    GUT_ActionComboBox box(nullptr);
    box.SetItemsList({QStringLiteral(" one "), QStringLiteral("two"), QStringLiteral("three")});
    box.SetActionsList(actions);
    EXPECT_EQ(box.itemCount(), 3);
    EXPECT_EQ(box.count(), 3 + 1 + 2);
    EXPECT_EQ(box.itemText(0), QStringLiteral("one"));
    box.addNormalItem(QStringLiteral("four"));
    EXPECT_EQ(box.itemCount(), 4);
    EXPECT_EQ(box.count(), 4 + 1 + 2);
    box.SetActionsList({});
    EXPECT_EQ(box.count(), 4);

    box.SetActionsList(actions);
    auto rows = box.view()->findChildren<GUT_ActionComboBoxItem*>();
    GUT_ActionComboBoxItem* row = nullptr;
    for (GUT_ActionComboBoxItem* candidate : rows)
        if (candidate->GetAction() == actions.front())
            row = candidate;
    ASSERT_NE(row, nullptr);
    runner.enabled = false;
    actions.front()->validateAction();
    row->OnToggleAction(); // disabled: nothing runs
    EXPECT_EQ(runner.runs, 0);
    runner.enabled = true;
    actions.front()->validateAction();
    row->OnToggleAction();
    EXPECT_EQ(runner.runs, 1);
}

} // namespace small_widget_test

#include "SmallWidgetTest.moc"
