#include "PL_Keyboard.h"

#include "UT_Config.h"
#include "UT_ConfigCore.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QObject>
#include <QThread>

#include <atomic>

namespace
{

// Qt has no modifier for the space bar, so the program follows it itself: an
// application-wide event filter sees every key event before any widget does.
std::atomic<bool> g_spaceDown{false};

class SpaceBarTracker : public QObject
{
public:
    using QObject::QObject;

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type())
        {
        case QEvent::KeyPress:
        case QEvent::ShortcutOverride: // a press that a shortcut may swallow
        case QEvent::KeyRelease:
        {
            auto const* key = static_cast<QKeyEvent const*>(event);
            if (key->key() == Qt::Key_Space && !key->isAutoRepeat())
                g_spaceDown = event->type() != QEvent::KeyRelease;
            break;
        }
        case QEvent::ApplicationDeactivate:
            // The release would go to another application's window.
            g_spaceDown = false;
            break;
        default:
            break;
        }
        return QObject::eventFilter(watched, event);
    }
};

void InstallSpaceBarTracker()
{
    g_spaceDown = false;
    QCoreApplication* application = QCoreApplication::instance();
    if (application)
        application->installEventFilter(new SpaceBarTracker(application));
}

} // namespace

// Runs whenever an application object is constructed, so that the space bar is
// followed from the first key event on.
Q_COREAPP_STARTUP_FUNCTION(InstallSpaceBarTracker)

namespace
{

class QtKeyboardState final : public PL_KeyboardState
{
public:
    Qt::KeyboardModifiers CurrentModifiers() const override
    {
        // A console run has no keyboard.
        if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
            return Qt::NoModifier;
        return QGuiApplication::queryKeyboardModifiers();
    }

    bool IsSpaceDown() const override { return g_spaceDown; }
};

PL_KeyboardState* g_installedState = nullptr;

bool Switch(UT_ConfigCore::BoolConfig_t id)
{
    return UT_Config<UT_ConfigCore>::GetConfig(id);
}

} // namespace

PL_KeyboardState::~PL_KeyboardState() = default;

bool PL_Keyboard::Key::modifierKey() const
{
    return m_key == Qt::Key_Shift || m_key == Qt::Key_Control || m_key == Qt::Key_Meta ||
           m_key == Qt::Key_Alt;
}

bool PL_Keyboard::Key::leftArrowKey() const
{
    return m_key == Qt::Key_Left;
}

bool PL_Keyboard::Key::upArrowKey() const
{
    return m_key == Qt::Key_Up;
}

bool PL_Keyboard::Key::rightArrowKey() const
{
    return m_key == Qt::Key_Right;
}

bool PL_Keyboard::Key::downArrowKey() const
{
    return m_key == Qt::Key_Down;
}

bool PL_Keyboard::Key::escapeKey() const
{
    return m_key == Qt::Key_Escape;
}

bool PL_Keyboard::Key::deleteKey() const
{
    return m_key == Qt::Key_Backspace || m_key == Qt::Key_Delete;
}

PL_Keyboard::Flags::Flags(int state)
{
    if (state & Qt::ShiftModifier)
        m_bits |= kShift;
    if (state & Qt::AltModifier)
        m_bits |= kOption;
    if (state & Qt::ControlModifier)
        m_bits |= kCommand;
    if (state & Qt::MetaModifier)
        m_bits |= kControl;
    if (state & Qt::RightButton)
        m_bits |= kRightButton;
    if (state & Qt::MiddleButton)
        m_bits |= kMiddleButton;
    if (state & Qt::LeftButton)
        m_bits |= kLeftButton;
}

namespace
{
// The reading kept while a OneReading scope is open, with the source it came from.
struct KeptReading
{
    int depth = 0;
    PL_KeyboardState const* source = nullptr;
    // The event loop it was read in: a modal loop run meanwhile (a dialog) lets the user change the keys.
    int loopLevel = 0;
    Qt::KeyboardModifiers modifiers;
};
thread_local KeptReading t_reading;

Qt::KeyboardModifiers ReadModifiers()
{
    PL_KeyboardState const& state = PL_Keyboard::GetKeyboardState();
    if (t_reading.depth == 0)
        return state.CurrentModifiers();
    int const loopLevel = QThread::currentThread()->loopLevel();
    if (t_reading.source != &state || t_reading.loopLevel != loopLevel)
    {
        t_reading.modifiers = state.CurrentModifiers();
        t_reading.source = &state;
        t_reading.loopLevel = loopLevel;
    }
    return t_reading.modifiers;
}
} // namespace

PL_Keyboard::OneReading::OneReading()
{
    ++t_reading.depth;
}

PL_Keyboard::OneReading::OneReading(Qt::KeyboardModifiers reported)
{
    if (t_reading.depth++ != 0 || g_installedState)
        return;
    t_reading.modifiers = reported;
    t_reading.source = &PL_Keyboard::GetKeyboardState();
    t_reading.loopLevel = QThread::currentThread()->loopLevel();
}

PL_Keyboard::OneReading::~OneReading()
{
    if (--t_reading.depth == 0)
        t_reading.source = nullptr;
}

PL_Keyboard::Flags::Flags(bool readNow)
{
    if (!readNow)
        return;
    // Only the keyboard part: a modifier value never carries button bits, but
    // a source could hand back anything.
    int const modifiers = static_cast<int>(ReadModifiers().toInt());
    m_bits = Flags(modifiers).m_bits & (kShift | kControl | kOption | kCommand);
}

PL_Keyboard::Flags PL_Keyboard::Flags::FromBits(std::uint32_t bits)
{
    Flags flags;
    flags.m_bits = bits;
    return flags;
}

bool PL_Keyboard::Flags::IsDragDropSpecialKeyPressed() const
{
    return Has(kControl) && Switch(UT_ConfigCore::DragDropSpecialKey);
}

bool PL_Keyboard::Flags::IsSelectOverrideKeyPressed(bool space) const
{
    return Has(kCommand) && !Has(kControl) && !space;
}

bool PL_Keyboard::Flags::IsPaintOverrideKeyPressed(bool space) const
{
    return Has(kShift) && !Has(kControl) && !Has(kOption) && !Has(kCommand) && !space;
}

bool PL_Keyboard::Flags::IsMoveOverrideKeyPressed(bool space) const
{
    return space && !Has(kShift) && !Has(kControl) && !Has(kOption) && !Has(kCommand) &&
           !Switch(UT_ConfigCore::NoViewNavigationCommands);
}

bool PL_Keyboard::Flags::IsZoomOverrideKeyPressed(bool space) const
{
    return space && Has(kControl) && !Has(kShift) && !Has(kCommand) &&
           !Switch(UT_ConfigCore::NoViewNavigationCommands);
}

bool PL_Keyboard::Flags::IsRotateOverrideKeyPressed(bool space) const
{
    return Has(kControl) && Has(kCommand) && !Has(kShift) && !Has(kOption) && !space &&
           Switch(UT_ConfigCore::CanvasRotation);
}

bool PL_Keyboard::Flags::IsPickerOverrideKeyPressed(bool space) const
{
    return Has(kOption) && !Has(kShift) && !Has(kControl) && !Has(kCommand) && !space &&
           Switch(UT_ConfigCore::PickerOverrideKey);
}

bool PL_Keyboard::IsSpacePressed()
{
    return GetKeyboardState().IsSpaceDown();
}

void PL_Keyboard::SetKeyboardState(PL_KeyboardState* state)
{
    g_installedState = state;
}

PL_KeyboardState& PL_Keyboard::GetKeyboardState()
{
    static QtKeyboardState qtState;
    return g_installedState ? *g_installedState : qtState;
}
