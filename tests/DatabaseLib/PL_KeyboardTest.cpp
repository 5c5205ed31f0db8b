#include "PL_Keyboard.h"
#include "ConfigTestSupport.h"
#include "GuiTestApplication.h"
#include "UT_Config.h"
#include "ZVSCoreConfig.h"

#include <QEventLoop>
#include <QGuiApplication>
#include <QInputDevice>
#include <QKeyEvent>
#include <QObject>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

namespace pl_keyboard_test
{

namespace
{

using Flags = PL_Keyboard::Flags;

// A keyboard whose state the test sets.
class HeldKeys : public PL_KeyboardState
{
public:
    Qt::KeyboardModifiers CurrentModifiers() const override
    {
        ++reads;
        return modifiers;
    }
    bool IsSpaceDown() const override { return space; }

    Qt::KeyboardModifiers modifiers = Qt::NoModifier;
    bool space = false;
    mutable int reads = 0;
};

// The product's configuration with the four switches the key combinations read.
class SwitchTable : public ZVSCoreConfig
{
public:
    SwitchTable(bool picker, bool noNavigation, bool rotation, bool dragSpecial)
        : m_picker(picker), m_noNavigation(noNavigation), m_rotation(rotation), m_dragSpecial(dragSpecial)
    {
    }

    void Init(std::map<BoolConfig_t, bool>& bools, std::map<IntConfig_t, int>& ints,
              std::map<StringConfig_t, UT_String>& strings) override
    {
        ZVSCoreConfig::Init(bools, ints, strings);
        bools[PickerOverrideKey] = m_picker;
        bools[NoViewNavigationCommands] = m_noNavigation;
        bools[CanvasRotation] = m_rotation;
        bools[DragDropSpecialKey] = m_dragSpecial;
    }

private:
    bool m_picker, m_noNavigation, m_rotation, m_dragSpecial;
};

class PL_KeyboardTest : public ::testing::Test
{
protected:
    void SetUp() override { PL_Keyboard::SetKeyboardState(&m_keys); }
    void TearDown() override
    {
        PL_Keyboard::SetKeyboardState(nullptr);
        Register(new ZVSCoreConfig());
    }

    // The configuration makes the program's private temporary folder: keep it in a folder of these
    // tests rather than the machine's shared one.
    static void Register(UT_ConfigCore* table)
    {
        static QTemporaryDir tmp;
        RegisterConfigUnder(tmp.path(), table);
    }

    static void Switches(bool picker, bool noNavigation, bool rotation, bool dragSpecial)
    {
        Register(new SwitchTable(picker, noNavigation, rotation, dragSpecial));
    }

    HeldKeys m_keys;
};

constexpr std::uint32_t S = Flags::kShift;
constexpr std::uint32_t C = Flags::kControl;
constexpr std::uint32_t O = Flags::kOption;
constexpr std::uint32_t M = Flags::kCommand;

} // namespace

TEST(PL_KeyboardKey, ClassifiesQtKeyCodes)
{
    struct Case
    {
        int key;
        bool modifier, left, up, right, down, escape, erase;
    } const cases[] = {
        {Qt::Key_Shift, true, false, false, false, false, false, false},
        {Qt::Key_Control, true, false, false, false, false, false, false},
        {Qt::Key_Meta, true, false, false, false, false, false, false},
        {Qt::Key_Alt, true, false, false, false, false, false, false},
        {Qt::Key_Space, false, false, false, false, false, false, false},
        {Qt::Key_Left, false, true, false, false, false, false, false},
        {Qt::Key_Up, false, false, true, false, false, false, false},
        {Qt::Key_Right, false, false, false, true, false, false, false},
        {Qt::Key_Down, false, false, false, false, true, false, false},
        {Qt::Key_Escape, false, false, false, false, false, true, false},
        {Qt::Key_Backspace, false, false, false, false, false, false, true},
        {Qt::Key_Delete, false, false, false, false, false, false, true},
        {Qt::Key_A, false, false, false, false, false, false, false},
    };
    for (Case const& c : cases)
    {
        PL_Keyboard::Key const key(c.key);
        SCOPED_TRACE(c.key);
        EXPECT_EQ(key.modifierKey(), c.modifier);
        EXPECT_EQ(key.leftArrowKey(), c.left);
        EXPECT_EQ(key.upArrowKey(), c.up);
        EXPECT_EQ(key.rightArrowKey(), c.right);
        EXPECT_EQ(key.downArrowKey(), c.down);
        EXPECT_EQ(key.escapeKey(), c.escape);
        EXPECT_EQ(key.deleteKey(), c.erase);
    }
}

TEST(PL_KeyboardFlags, EventStateMapsCtrlToCommandAndMetaToControl)
{
    struct Case
    {
        int state;
        std::uint32_t bits;
    } const cases[] = {
        {0, 0},
        {Qt::ShiftModifier, S},
        {Qt::ControlModifier, M},
        {Qt::AltModifier, O},
        {Qt::MetaModifier, C},
        {Qt::RightButton, 0x10},
        {Qt::MiddleButton, 0x20},
        {Qt::LeftButton, 0x40},
        // a left-button press with the command key held
        {int(Qt::ControlModifier) | int(Qt::LeftButton), 0x48},
        {int(Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier), 0x0F},
        // keypad and group-switch bits are no modifier of ours
        {int(Qt::KeypadModifier | Qt::GroupSwitchModifier), 0},
    };
    for (Case const& c : cases)
        EXPECT_EQ(Flags(c.state).GetBits(), c.bits) << std::hex << c.state;
}

TEST_F(PL_KeyboardTest, ReadNowGoesThroughTheInstalledStateAndKeepsMouseBitsClear)
{
    m_keys.modifiers = Qt::ControlModifier | Qt::ShiftModifier;
    EXPECT_EQ(Flags(true).GetBits(), M | S);
    EXPECT_EQ(Flags(false).GetBits(), 0u);

    m_keys.modifiers = Qt::KeyboardModifiers::fromInt(int(Qt::MetaModifier) | int(Qt::LeftButton));
    EXPECT_EQ(Flags(true).GetBits(), C);

    EXPECT_FALSE(PL_Keyboard::IsSpacePressed());
    m_keys.space = true;
    EXPECT_TRUE(PL_Keyboard::IsSpacePressed());
}

TEST_F(PL_KeyboardTest, WhileOneReadingIsOpenTheHeldKeysAreReadOnce)
{
    m_keys.modifiers = Qt::ShiftModifier;
    EXPECT_EQ(Flags(true).GetBits(), S);
    EXPECT_EQ(Flags(true).GetBits(), S);
    EXPECT_EQ(m_keys.reads, 2) << "without a scope every reading asks";
    m_keys.reads = 0;
    {
        PL_Keyboard::OneReading const outer;
        EXPECT_EQ(Flags(true).GetBits(), S);
        m_keys.modifiers = Qt::AltModifier;
        {
            PL_Keyboard::OneReading const inner;
            EXPECT_EQ(Flags(true).GetBits(), S);
        }
        EXPECT_EQ(Flags(true).GetBits(), S) << "an inner scope's end keeps the outer reading";
        EXPECT_EQ(m_keys.reads, 1);
        // Another source installed meanwhile is read afresh.
        HeldKeys other;
        other.modifiers = Qt::ControlModifier;
        PL_Keyboard::SetKeyboardState(&other);
        EXPECT_EQ(Flags(true).GetBits(), M);
        EXPECT_EQ(Flags(true).GetBits(), M);
        EXPECT_EQ(other.reads, 1);
        PL_Keyboard::SetKeyboardState(&m_keys);
        EXPECT_EQ(Flags(true).GetBits(), O);
        EXPECT_EQ(m_keys.reads, 2);
    }
    // Closed: the keys held now again.
    m_keys.modifiers = Qt::NoModifier;
    EXPECT_EQ(Flags(true).GetBits(), 0u);
    EXPECT_EQ(m_keys.reads, 3);
    EXPECT_EQ(Flags(false).GetBits(), 0u);
    EXPECT_EQ(m_keys.reads, 3);
}

// A mouse message's handling takes the keys its event reported: the window system is not asked (a round trip
// to the display each time). A source installed by a test is asked as before.
TEST_F(PL_KeyboardTest, OneReadingOfAnEventTakesTheKeysItReported)
{
    if (!test_support::GuiTestApplication())
        GTEST_SKIP() << "no GUI application";
    PL_Keyboard::SetKeyboardState(nullptr);
    std::uint32_t const display = Flags(true).GetBits();
    Qt::KeyboardModifiers const reported =
        display == 0 ? Qt::ShiftModifier | Qt::AltModifier : Qt::NoModifier;
    std::uint32_t const expected = display == 0 ? (S | O) : 0u;
    {
        PL_Keyboard::OneReading const reading(reported);
        EXPECT_EQ(Flags(true).GetBits(), expected);
        {
            PL_Keyboard::OneReading const inner;
            EXPECT_EQ(Flags(true).GetBits(), expected) << "a scope inside keeps the event's keys";
        }
        EXPECT_EQ(Flags(true).GetBits(), expected);
    }
    EXPECT_EQ(Flags(true).GetBits(), display) << "after the message the display is asked again";

    PL_Keyboard::SetKeyboardState(&m_keys);
    m_keys.modifiers = Qt::ControlModifier;
    {
        PL_Keyboard::OneReading const reading(Qt::ShiftModifier);
        EXPECT_EQ(Flags(true).GetBits(), M);
        EXPECT_EQ(Flags(true).GetBits(), M);
    }
    EXPECT_EQ(m_keys.reads, 1) << "an installed source is read once per message";
}

// A dialog run inside a message has an event loop of its own, in which the user may change the keys: there,
// and after it, they are read afresh.
TEST_F(PL_KeyboardTest, AnEventLoopRunInsideOneReadingReadsTheKeysAfresh)
{
    // Any application runs an event loop: the GUI one the tests share, or a console one made before.
    if (!test_support::GuiTestApplication() && !QCoreApplication::instance())
        GTEST_SKIP() << "no application to run an event loop";
    m_keys.modifiers = Qt::ShiftModifier;
    PL_Keyboard::OneReading const reading;
    EXPECT_EQ(Flags(true).GetBits(), S);
    m_keys.modifiers = Qt::AltModifier;
    std::uint32_t inside = 0;
    QEventLoop loop;
    QTimer::singleShot(0, &loop,
                       [&]
                       {
                           inside = Flags(true).GetBits();
                           loop.quit();
                       });
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, &loop, &QEventLoop::quit);
    guard.start(15000);
    loop.exec();
    EXPECT_EQ(inside, O);
    m_keys.modifiers = Qt::ControlModifier;
    EXPECT_EQ(Flags(true).GetBits(), M) << "after the loop the keys are read again";
    m_keys.modifiers = Qt::NoModifier;
    EXPECT_EQ(Flags(true).GetBits(), M) << "and kept again for the rest of the message";
}

TEST_F(PL_KeyboardTest, PlainTestsReadTheirBits)
{
    struct Case
    {
        std::uint32_t bits;
        bool lasso, addPoint, dragCopy, dragLink, copyDuringSelect;
    } const cases[] = {
        {0, false, false, false, false, false},
        {M, true, false, false, false, false},
        {O, false, true, true, false, true},
        // command with option links instead of copying
        {O | M, true, true, false, true, true},
        {S | C, false, false, false, false, false},
    };
    for (Case const& c : cases)
    {
        Flags const flags = Flags::FromBits(c.bits);
        SCOPED_TRACE(c.bits);
        EXPECT_EQ(flags.IsLassoKeyPressed(), c.lasso);
        EXPECT_EQ(flags.IsDiscontinuousSelection(), c.lasso);
        EXPECT_EQ(flags.IsRenameExposureKeyPressed(), c.lasso);
        EXPECT_EQ(flags.ContourEditorBreakHandle(), c.lasso);
        EXPECT_EQ(flags.PerspectiveMirrorPoint(), c.lasso);
        EXPECT_EQ(flags.DragLoopMode(), c.lasso);
        EXPECT_EQ(flags.ContourEditorAddControlPoint(), c.addPoint);
        EXPECT_EQ(flags.IsDragCopyKeyPressed(), c.dragCopy);
        EXPECT_EQ(flags.IsDragLinkKeyPressed(), c.dragLink);
        EXPECT_EQ(flags.IsDragCopyDuringSelectOverrideKeyPressed(), c.copyDuringSelect);
    }
}

TEST_F(PL_KeyboardTest, ToolOverrideCombinations)
{
    Switches(/*picker*/ true, /*noNavigation*/ false, /*rotation*/ true, /*dragSpecial*/ true);
    struct Case
    {
        std::uint32_t bits;
        bool space;
        bool select, paint, move, zoom, rotate, picker;
    } const cases[] = {
        {0, false, false, false, false, false, false, false},
        {M, false, true, false, false, false, false, false},
        // shift and option are free for select, but not for paint
        {S | M, false, true, false, false, false, false, false},
        {O | M, false, true, false, false, false, false, false},
        {M, true, false, false, false, false, false, false},
        {S, false, false, true, false, false, false, false},
        {S, true, false, false, false, false, false, false},
        {0, true, false, false, true, false, false, false},
        {C, true, false, false, false, true, false, false},
        // option is free for zoom
        {C | O, true, false, false, false, true, false, false},
        {C | S, true, false, false, false, false, false, false},
        {C | M, false, false, false, false, false, true, false},
        {C | M | O, false, false, false, false, false, false, false},
        {C | M, true, false, false, false, false, false, false},
        {O, false, false, false, false, false, false, true},
        {O, true, false, false, false, false, false, false},
    };
    for (Case const& c : cases)
    {
        Flags const flags = Flags::FromBits(c.bits);
        SCOPED_TRACE(testing::Message() << "bits " << c.bits << " space " << c.space);
        EXPECT_EQ(flags.IsSelectOverrideKeyPressed(c.space), c.select);
        EXPECT_EQ(flags.IsPaintOverrideKeyPressed(c.space), c.paint);
        EXPECT_EQ(flags.IsMoveOverrideKeyPressed(c.space), c.move);
        EXPECT_EQ(flags.IsZoomOverrideKeyPressed(c.space), c.zoom);
        EXPECT_EQ(flags.IsRotateOverrideKeyPressed(c.space), c.rotate);
        EXPECT_EQ(flags.IsPickerOverrideKeyPressed(c.space), c.picker);
    }
}

TEST_F(PL_KeyboardTest, ConfigurationSwitchesTurnCombinationsOff)
{
    Switches(/*picker*/ false, /*noNavigation*/ true, /*rotation*/ false, /*dragSpecial*/ false);
    EXPECT_FALSE(Flags::FromBits(0).IsMoveOverrideKeyPressed(true));
    EXPECT_FALSE(Flags::FromBits(C).IsZoomOverrideKeyPressed(true));
    EXPECT_FALSE(Flags::FromBits(C | M).IsRotateOverrideKeyPressed(false));
    EXPECT_FALSE(Flags::FromBits(O).IsPickerOverrideKeyPressed(false));
    EXPECT_FALSE(Flags::FromBits(C).IsDragDropSpecialKeyPressed());
    // select and paint have no switch
    EXPECT_TRUE(Flags::FromBits(M).IsSelectOverrideKeyPressed(false));
    EXPECT_TRUE(Flags::FromBits(S).IsPaintOverrideKeyPressed(false));

    Switches(false, false, false, true);
    EXPECT_TRUE(Flags::FromBits(C).IsDragDropSpecialKeyPressed());
    EXPECT_FALSE(Flags::FromBits(M).IsDragDropSpecialKeyPressed());
}

TEST(PL_KeyboardSpaceBar, FollowedThroughTheApplicationsKeyEvents)
{
    if (!test_support::GuiTestApplication())
        GTEST_SKIP() << "another test made a console application first";
    PL_Keyboard::SetKeyboardState(nullptr);

    QObject receiver;
    // A keyboard of the test's own: Qt's primary one would outlive the
    // application object and fail at exit.
    QInputDevice const keyboard(QStringLiteral("test keyboard"), 1, QInputDevice::DeviceType::Keyboard);
    auto send = [&receiver, &keyboard](QEvent::Type type, int key, bool autoRepeat)
    {
        QKeyEvent event(type, key, Qt::NoModifier, 0, 0, 0, QString(), autoRepeat, 1, &keyboard);
        QCoreApplication::sendEvent(&receiver, &event);
    };
    send(QEvent::KeyPress, Qt::Key_Space, false);
    EXPECT_TRUE(PL_Keyboard::IsSpacePressed());
    // other keys and the repeats of a held space bar change nothing
    send(QEvent::KeyRelease, Qt::Key_A, false);
    send(QEvent::KeyRelease, Qt::Key_Space, true);
    EXPECT_TRUE(PL_Keyboard::IsSpacePressed());
    send(QEvent::KeyRelease, Qt::Key_Space, false);
    EXPECT_FALSE(PL_Keyboard::IsSpacePressed());

    // the release goes elsewhere when the application loses the keyboard
    send(QEvent::KeyPress, Qt::Key_Space, false);
    QEvent deactivate(QEvent::ApplicationDeactivate);
    QCoreApplication::sendEvent(QCoreApplication::instance(), &deactivate);
    EXPECT_FALSE(PL_Keyboard::IsSpacePressed());

    // no key is held on the offscreen platform
    EXPECT_EQ(Flags(true).GetBits(), 0u);
}

} // namespace pl_keyboard_test
