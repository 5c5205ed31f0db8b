#pragma once
// Key codes, modifier states and the key combinations that temporarily switch
// the drawing tools or change the meaning of a drag.
//
// Our bit names follow the keys printed on the keyboard the program was first
// designed for: "command" is the primary shortcut modifier (Ctrl here),
// "option" is Alt and "control" is the Meta key.

#include <QtCore/qnamespace.h>

#include <cstdint>

// Where the keyboard state "right now" comes from. Every read of the current
// keys goes through the one installed source, so that tests can drive it.
class PL_KeyboardState
{
public:
    virtual ~PL_KeyboardState();
    // The modifier keys held now, as Qt reports them.
    virtual Qt::KeyboardModifiers CurrentModifiers() const = 0;
    // Whether the space bar is held now.
    virtual bool IsSpaceDown() const = 0;
};

class PL_Keyboard
{
public:
    // One Qt key code.
    class Key
    {
    public:
        Key(int qtKey = 0) : m_key(qtKey) {}

        int GetCode() const { return m_key; }
        bool modifierKey() const;
        bool leftArrowKey() const;
        bool upArrowKey() const;
        bool rightArrowKey() const;
        bool downArrowKey() const;
        bool escapeKey() const;
        bool deleteKey() const;

    private:
        int m_key;
    };

    // The modifier keys and mouse buttons of an input event, or of the
    // keyboard now.
    class Flags
    {
    public:
        enum : std::uint32_t
        {
            kShift = 0x01,
            kControl = 0x02,
            kOption = 0x04,
            kCommand = 0x08,
            kRightButton = 0x10,
            kMiddleButton = 0x20,
            kLeftButton = 0x40
        };

        Flags() = default;
        // From a Qt event's modifiers combined with its mouse buttons.
        Flags(int state);
        // Empty, or the modifier keys held now (mouse bits stay clear).
        explicit Flags(bool readNow);

        static Flags FromBits(std::uint32_t bits);
        std::uint32_t GetBits() const { return m_bits; }

        bool operator==(Flags const& other) const { return m_bits == other.m_bits; }
        bool operator!=(Flags const& other) const { return m_bits != other.m_bits; }

        bool IsShiftPressed() const { return Has(kShift); }
        bool IsControlPressed() const { return Has(kControl); }
        bool IsAlternatePressed() const { return Has(kOption); }
        bool IsCommandPressed() const { return Has(kCommand); }

        bool IsDiscontinuousSelection() const { return Has(kCommand); }
        bool IsLassoKeyPressed() const { return Has(kCommand); }
        bool IsRenameExposureKeyPressed() const { return Has(kCommand); }
        bool ContourEditorBreakHandle() const { return Has(kCommand); }
        bool PerspectiveMirrorPoint() const { return Has(kCommand); }
        bool DragLoopMode() const { return Has(kCommand); }
        bool ContourEditorAddControlPoint() const { return Has(kOption); }
        bool IsDragCopyDuringSelectOverrideKeyPressed() const { return Has(kOption); }
        bool IsDragCopyKeyPressed() const { return Has(kOption) && !Has(kCommand); }
        bool IsDragLinkKeyPressed() const { return Has(kOption) && Has(kCommand); }
        bool IsDragDropSpecialKeyPressed() const;

        // Temporary tool switches; `space` is the caller's IsSpacePressed().
        bool IsSelectOverrideKeyPressed(bool space) const;
        bool IsPaintOverrideKeyPressed(bool space) const;
        bool IsMoveOverrideKeyPressed(bool space) const;
        bool IsZoomOverrideKeyPressed(bool space) const;
        bool IsRotateOverrideKeyPressed(bool space) const;
        bool IsPickerOverrideKeyPressed(bool space) const;

    private:
        bool Has(std::uint32_t bit) const { return (m_bits & bit) != 0; }

        std::uint32_t m_bits = 0;
    };

    // Whether the space bar is held now.
    static bool IsSpacePressed();

    // Installs the source of the current keyboard state; null restores the
    // default one, which asks Qt for the modifiers and follows the space bar
    // through the application's key events. The caller keeps ownership.
    static void SetKeyboardState(PL_KeyboardState* state);
    static PL_KeyboardState& GetKeyboardState();

    // While one is alive on a thread, the modifier keys held now are read once there: one mouse message's
    // handling sees one state, and asks the window system (a round trip to it) only once.
    class OneReading
    {
    public:
        OneReading();
        // The keys held as an input event being handled reported them: they are the state now, so the
        // window system is not asked at all. An installed source (tests) is still asked as usual.
        explicit OneReading(Qt::KeyboardModifiers reported);
        ~OneReading();
        OneReading(OneReading const&) = delete;
        OneReading& operator=(OneReading const&) = delete;
    };
};
