#pragma once
// A workspace layout: one named arrangement of the application's windows (docked or floating, normal or full
// screen), the main window's dock arrangement, every panel window's stored state and the floating tool bars'
// positions. Layouts travel as byte records (big-endian data stream, Qt 4.5 settings): several in the preset
// file, one per preference entry.
#include "UI_WindowState.h"
#include "UT_String.h"

#include <QByteArray>
#include <QString>
#include <vector>

class QDataStream;

class WUI_Layout
{
public:
    // The bit of value 4 means docking; the bit of value 1 marks the full-screen variant.
    enum LayoutMode_t : int
    {
        kFloating = 2,
        kFullScreenFloating = 3,
        kDocking = 4,
        kFullScreenDocking = 5
    };
    static constexpr int kDockingBit = 4;
    static constexpr int kFullScreenBit = 1;

    struct FloatingBarState_t
    {
        int x = 0;
        int y = 0;
        bool visible = false;
        QString name = QStringLiteral("");

        bool operator==(FloatingBarState_t const& other) const = default;
    };

    // The record's first field, and the version written after it.
    static constexpr quint32 kMagic = 0xA0B0C0D0u;
    static constexpr qint32 kRecordVersion = 68;

    explicit WUI_Layout(int id = -1);
    WUI_Layout(WUI_Layout const&) = default;
    WUI_Layout& operator=(WUI_Layout const&) = default;
    virtual ~WUI_Layout();

    int GetID() const { return m_id; }
    void SetID(int id) { m_id = id; }
    UT_String GetName() const { return UT_String(m_name); }
    QString const& Name() const { return m_name; }
    void SetName(UT_String const& name) { m_name = name.ToQString(); }
    bool IsValid() const { return m_valid; }
    void SetValid(bool valid) { m_valid = valid; }
    LayoutMode_t GetLayoutMode() const { return m_mode; }
    void SetLayoutMode(LayoutMode_t mode) { m_mode = mode; }
    bool IsDockingMode() const { return (m_mode & kDockingBit) != 0; }
    bool IsFullScreenMode() const { return m_mode == kFullScreenFloating || m_mode == kFullScreenDocking; }

    int centralWindow() const { return m_centralWindow; }
    void setCentralWindow(int id) { m_centralWindow = id; }
    QByteArray GetMainWindowState() const { return m_mainWindowState; }
    void SetMainWindowState(QByteArray const& state) { m_mainWindowState = state; }
    int GetOverWritedLayout() const { return m_overwritten; }
    void SetOverWritedLayout(int id) { m_overwritten = id; }

    // Every field but the id.
    void CopyLayoutInfo(WUI_Layout const& other);

    void SetWindowInfo(UI_WindowState::WindowInfo_t const& info);
    // The window's entry; a layout that lacks it takes it from the default layout of its mode (and keeps it).
    // False only when this layout is that default and lacks the window.
    bool GetWindowInfo(int windowID, UI_WindowState::WindowInfo_t& info);
    std::vector<UI_WindowState::WindowInfo_t> const& WindowInfos() const { return m_windows; }
    void AppendWindowInfo(UI_WindowState::WindowInfo_t const& info) { m_windows.push_back(info); }

    void GetFloatingBarState(QString const& name, int& x, int& y, bool& visible) const;
    void SetFloatingBarState(QString const& name, int x, int y, bool visible);
    std::vector<FloatingBarState_t> const& FloatingBars() const { return m_floatingBars; }
    void ClearFloatingBars() { m_floatingBars.clear(); }

    bool operator==(WUI_Layout const& other) const;

    static WUI_Layout DefaultLayout(LayoutMode_t mode);
    static WUI_Layout DefaultFloatingLayout();
    static WUI_Layout DefaultDockingLayout();
    static WUI_Layout DefaultFullScreenFloatingLayout();
    static WUI_Layout DefaultFullScreenDockingLayout();
    static int DefaultCentralWindowID() { return 2; }
    // The main window's dock arrangement of the default layouts, as the main window's own state bytes.
    static QByteArray DefaultDockingMainWindowState();
    static QByteArray DefaultFloatingMainWindowState();

    // The bytes of one record, and a record read from bytes (an invalid layout when they do not hold one).
    QByteArray ToBytes() const;
    static WUI_Layout FromBytes(QByteArray const& bytes);

private:
    friend QDataStream& operator<<(QDataStream& stream, WUI_Layout const& layout);
    friend QDataStream& operator>>(QDataStream& stream, WUI_Layout& layout);

    int m_id;
    bool m_valid = false;
    QString m_name;
    LayoutMode_t m_mode = kFloating;
    std::vector<UI_WindowState::WindowInfo_t> m_windows;
    int m_centralWindow = DefaultCentralWindowID();
    QByteArray m_mainWindowState;
    int m_overwritten = -1;
    std::vector<FloatingBarState_t> m_floatingBars;
};

QDataStream& operator<<(QDataStream& stream, WUI_Layout::FloatingBarState_t const& bar);
QDataStream& operator>>(QDataStream& stream, WUI_Layout::FloatingBarState_t& bar);
// On a stream with big-endian order and the Qt 4.5 version. A damaged record (a wrong magic, a count the
// remaining bytes cannot hold, a record cut short) reads as an invalid layout.
QDataStream& operator<<(QDataStream& stream, WUI_Layout const& layout);
QDataStream& operator>>(QDataStream& stream, WUI_Layout& layout);
