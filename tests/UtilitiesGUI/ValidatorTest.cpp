// The idle-time and key-press validators: which events schedule a pass, and
// that passes are coalesced.
#include "GUT_IdleTimeValidator.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QWidget>
#include <gtest/gtest.h>

namespace validator_test
{

namespace
{
class Counter : public QObject
{
    Q_OBJECT
public:
    int passes = 0;
public slots:
    void count() { ++passes; }
};

// Runs what is pending now, then delivers exactly the passes the validator has
// scheduled since.
void Settle(GUT_IdleTimeValidator* validator)
{
    for (int i = 0; i < 20 && validator->IsPending(); ++i)
        QCoreApplication::processEvents();
}
void RunScheduledPasses(GUT_IdleTimeValidator* validator)
{
    QCoreApplication::sendPostedEvents(validator, QEvent::MetaCall);
}
} // namespace

TEST(GUT_IdleTimeValidator, IgnoresMovementPaintingAndTimers)
{
    struct Case
    {
        QEvent::Type type;
        bool significant;
    };
    Case const cases[] = {
        {QEvent::MouseMove, false},    {QEvent::Timer, false},
        {QEvent::Paint, false},        {QEvent::HoverMove, false},
        {QEvent::ChildAdded, false},   {QEvent::UpdateRequest, false},
        {QEvent::CursorChange, false}, {QEvent::TabletMove, false},
        {QEvent::Leave, false},        {QEvent::MouseButtonPress, true},
        {QEvent::KeyPress, true},      {QEvent::FocusIn, true},
        {QEvent::User, false},         {QEvent::Type(1500), false},
    };
    for (Case const& c : cases)
        EXPECT_EQ(GUT_IdleTimeValidator::IsSignificant(c.type), c.significant) << c.type;
}

TEST(GUT_IdleTimeValidator, OnePassPerBatchAndOneConnectionPerItem)
{
    GUT_IdleTimeValidator* const validator = GUT_IdleTimeValidator::GetInstance();
    QWidget widget;
    Counter counter;
    Settle(validator);
    ASSERT_FALSE(validator->IsPending());
    validator->ConnectItem(&counter, "1count()");
    validator->ConnectItem(&counter, "1count()");
    QMouseEvent move(QEvent::MouseMove, QPointF(1, 1), QPointF(1, 1), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    EXPECT_FALSE(validator->eventFilter(&widget, &move));
    EXPECT_FALSE(validator->IsPending());

    QMouseEvent press(QEvent::MouseButtonPress, QPointF(1, 1), QPointF(1, 1), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    EXPECT_FALSE(validator->eventFilter(&widget, &press));
    EXPECT_TRUE(validator->IsPending());
    validator->eventFilter(&widget, &press);
    RunScheduledPasses(validator);
    EXPECT_EQ(counter.passes, 1);
    validator->DisconnectItem(&counter, "1count()");
}

TEST(GUT_KeyPressValidator, CountsKeysOutsideLineEditsOnce)
{
    GUT_KeyPressValidator* const validator = GUT_KeyPressValidator::GetInstance();
    QLineEdit edit;
    QWidget widget;
    Counter counter;
    Settle(validator);
    ASSERT_FALSE(validator->IsPending());
    validator->ConnectItem(&counter, "1count()");
    QKeyEvent key(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
    validator->eventFilter(&edit, &key);
    EXPECT_FALSE(validator->IsPending());
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
    validator->eventFilter(&widget, &release);
    EXPECT_FALSE(validator->IsPending());

    validator->eventFilter(&widget, &key);
    EXPECT_TRUE(validator->IsPending());
    validator->eventFilter(&widget, &key); // before the pass: nothing more
    RunScheduledPasses(validator);
    EXPECT_EQ(counter.passes, 1);
    validator->DisconnectItem(&counter, "1count()");
}

} // namespace validator_test

#include "ValidatorTest.moc"
