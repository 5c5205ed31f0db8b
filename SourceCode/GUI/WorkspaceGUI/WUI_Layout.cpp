#include "WUI_Layout.h"

#include "WUI_RecordReader.h"

#include <QBuffer>
#include <QDataStream>

namespace
{
// The smallest stored forms, for bounding counts: a window entry with no splitter sizes, a floating bar with
// the null name.
constexpr qint64 kMinWindowEntryBytes = 4 + 16 + 1 + 4 + 4;
constexpr qint64 kMinFloatingBarBytes = 4 + 4 + 1 + 4;
} // namespace

WUI_Layout::WUI_Layout(int id) : m_id(id) {}

WUI_Layout::~WUI_Layout() = default;

void WUI_Layout::CopyLayoutInfo(WUI_Layout const& other)
{
    int const id = m_id;
    *this = other;
    m_id = id;
}

void WUI_Layout::SetWindowInfo(UI_WindowState::WindowInfo_t const& info)
{
    for (UI_WindowState::WindowInfo_t& entry : m_windows)
        if (entry.windowID == info.windowID)
        {
            entry = info;
            return;
        }
    m_windows.push_back(info);
}

bool WUI_Layout::GetWindowInfo(int windowID, UI_WindowState::WindowInfo_t& info)
{
    for (UI_WindowState::WindowInfo_t const& entry : m_windows)
        if (entry.windowID == windowID)
        {
            info = entry;
            return true;
        }
    WUI_Layout defaultLayout = DefaultLayout(m_mode);
    if (defaultLayout.m_mode == m_mode && defaultLayout.m_name == m_name && defaultLayout.m_id == m_id)
        return false;
    if (!defaultLayout.GetWindowInfo(windowID, info))
        return false;
    m_windows.push_back(info);
    return true;
}

void WUI_Layout::GetFloatingBarState(QString const& name, int& x, int& y, bool& visible) const
{
    for (FloatingBarState_t const& bar : m_floatingBars)
        if (bar.name == name)
        {
            x = bar.x;
            y = bar.y;
            visible = bar.visible;
            return;
        }
}

void WUI_Layout::SetFloatingBarState(QString const& name, int x, int y, bool visible)
{
    for (FloatingBarState_t& bar : m_floatingBars)
        if (bar.name == name)
        {
            bar.x = x;
            bar.y = y;
            bar.visible = visible;
            return;
        }
    m_floatingBars.push_back(FloatingBarState_t{x, y, visible, name});
}

bool WUI_Layout::operator==(WUI_Layout const& other) const
{
    return m_id == other.m_id && m_valid == other.m_valid && m_name == other.m_name &&
           m_name.isNull() == other.m_name.isNull() && m_mode == other.m_mode &&
           m_windows == other.m_windows && m_centralWindow == other.m_centralWindow &&
           m_mainWindowState == other.m_mainWindowState &&
           m_mainWindowState.isNull() == other.m_mainWindowState.isNull() &&
           m_overwritten == other.m_overwritten && m_floatingBars == other.m_floatingBars;
}

WUI_Layout WUI_Layout::DefaultLayout(LayoutMode_t mode)
{
    switch (mode)
    {
    case kFloating:
        return DefaultFloatingLayout();
    case kFullScreenFloating:
        return DefaultFullScreenFloatingLayout();
    case kDocking:
        return DefaultDockingLayout();
    case kFullScreenDocking:
        return DefaultFullScreenDockingLayout();
    }
    return WUI_Layout(-1);
}

QByteArray WUI_Layout::ToBytes() const
{
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    stream.setVersion(QDataStream::Qt_4_5);
    stream << *this;
    return bytes;
}

WUI_Layout WUI_Layout::FromBytes(QByteArray const& bytes)
{
    QByteArray copy(bytes);
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    QDataStream stream(&buffer);
    stream.setVersion(QDataStream::Qt_4_5);
    WUI_Layout layout(-1);
    stream >> layout;
    return layout;
}

QDataStream& operator<<(QDataStream& stream, WUI_Layout::FloatingBarState_t const& bar)
{
    return stream << qint32(bar.x) << qint32(bar.y) << bar.visible << bar.name;
}

QDataStream& operator>>(QDataStream& stream, WUI_Layout::FloatingBarState_t& bar)
{
    qint32 x = 0;
    qint32 y = 0;
    stream >> x >> y >> bar.visible;
    bar.x = x;
    bar.y = y;
    bar.name = WUI_RecordReader::ReadString(stream);
    return stream;
}

QDataStream& operator<<(QDataStream& stream, WUI_Layout const& layout)
{
    stream << quint32(WUI_Layout::kMagic) << WUI_Layout::kRecordVersion << qint32(layout.m_id)
           << layout.m_valid << qint32(layout.m_mode) << layout.m_name << qint32(layout.m_windows.size());
    for (UI_WindowState::WindowInfo_t const& info : layout.m_windows)
        stream << info;
    stream << qint32(layout.m_centralWindow) << layout.m_mainWindowState << qint32(layout.m_overwritten)
           << qint32(layout.m_floatingBars.size());
    for (WUI_Layout::FloatingBarState_t const& bar : layout.m_floatingBars)
        stream << bar;
    return stream;
}

QDataStream& operator>>(QDataStream& stream, WUI_Layout& layout)
{
    quint32 magic = 0;
    stream >> magic;
    if (stream.status() != QDataStream::Ok || magic != WUI_Layout::kMagic)
    {
        layout.m_valid = false;
        return stream;
    }
    // Every version reads the same way.
    qint32 version = 0;
    qint32 id = 0;
    qint32 mode = 0;
    stream >> version >> id >> layout.m_valid >> mode;
    layout.m_id = id;
    layout.m_mode = static_cast<WUI_Layout::LayoutMode_t>(mode);
    layout.m_name = WUI_RecordReader::ReadString(stream);

    layout.m_windows.clear();
    int const windows = WUI_RecordReader::ReadCount(stream, kMinWindowEntryBytes);
    for (int i = 0; i < windows && stream.status() == QDataStream::Ok; ++i)
    {
        UI_WindowState::WindowInfo_t info;
        stream >> info;
        layout.m_windows.push_back(info);
    }

    qint32 central = 0;
    stream >> central;
    layout.m_centralWindow = central;
    layout.m_mainWindowState = WUI_RecordReader::ReadBytes(stream);
    qint32 overwritten = 0;
    stream >> overwritten;
    layout.m_overwritten = overwritten;

    layout.m_floatingBars.clear();
    int const bars = WUI_RecordReader::ReadCount(stream, kMinFloatingBarBytes);
    for (int i = 0; i < bars && stream.status() == QDataStream::Ok; ++i)
    {
        WUI_Layout::FloatingBarState_t bar;
        stream >> bar;
        layout.m_floatingBars.push_back(bar);
    }

    // A record cut short or carrying counts its bytes cannot hold is not a layout.
    if (stream.status() != QDataStream::Ok)
        layout.m_valid = false;
    return stream;
}
