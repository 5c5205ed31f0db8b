#include "DS_LightTableFile.h"

#include "CPersistentStore.h"
#include "DB_Exception.h"
#include "DB_MemFile.h"
#include "DS_StaticLightTableControl.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

namespace
{
// "ZVLT" read as a little-endian number.
constexpr unsigned int kMagic = 0x544C565Au;
constexpr unsigned int kFormVersion = 1;
// A key as the project's version stores it (scene, level, drawing, id, reserved word), then the two flags.
constexpr unsigned long long kEntryBytes = 4 + 4 + 4 + 8 + 4 + 1 + 1;
// The key's layout depends on the store's version: this file keeps the one it was made with, so that a later
// project version does not change how an existing "lighttable.dat" reads.
constexpr int kKeyStoreVersion = 68;
// A table holds a few dozen drawings; a file far larger than any table is not one.
constexpr qint64 kMaxFileBytes = 4 * 1024 * 1024;
} // namespace

namespace DS_LightTableFile
{
QString FileName()
{
    return QStringLiteral("lighttable.dat");
}

std::vector<DS_LightTableEntry> Entries(DS_StaticLightTableControl const& control)
{
    std::vector<DS_LightTableEntry> entries;
    for (auto const& [key, element] : control.GetElements())
        if (element)
            entries.push_back({key, element->IsVisible(), element->GetOverlay() != 0 ? 1 : 0});
    return entries;
}

QByteArray Encode(std::vector<DS_LightTableEntry> const& entries)
{
    DB_MemFile memory;
    CPersistentStore store(&memory, true);
    store.SetFileVersion(kKeyStoreVersion);
    store << kMagic << kFormVersion << static_cast<unsigned int>(entries.size());
    for (DS_LightTableEntry const& entry : entries)
        store << entry.m_key << entry.m_visible << static_cast<unsigned char>(entry.m_overlay != 0 ? 1 : 0);
    return QByteArray(reinterpret_cast<char const*>(memory.GetBuffer()),
                      static_cast<qsizetype>(memory.GetLength()));
}

bool Decode(QByteArray const& bytes, std::vector<DS_LightTableEntry>& entries)
{
    if (bytes.size() < 12 || bytes.size() > kMaxFileBytes)
        return false;
    DB_MemFile memory;
    memory.Write(bytes.constData(), static_cast<unsigned long>(bytes.size()));
    memory.Reset();
    // Read whole before any is kept.
    std::vector<DS_LightTableEntry> read;
    try
    {
        CPersistentStore store(&memory, true);
        store.SetFileVersion(kKeyStoreVersion);
        unsigned int magic = 0;
        unsigned int version = 0;
        store >> magic >> version;
        if (magic != kMagic || version != kFormVersion)
            return false;
        unsigned int const count = store.ReadCount(kEntryBytes);
        read.reserve(count);
        for (unsigned int i = 0; i < count; ++i)
        {
            DS_LightTableEntry entry;
            unsigned char visible = 0;
            unsigned char overlay = 0;
            store >> entry.m_key >> visible >> overlay;
            if (visible > 1 || overlay > 1)
                return false;
            entry.m_visible = visible != 0;
            entry.m_overlay = overlay;
            read.push_back(entry);
        }
        if (memory.BytesLeft() != 0)
            return false;
    }
    catch (DB_Exception const&)
    {
        return false;
    }
    entries = std::move(read);
    return true;
}

bool Write(QString const& folder, std::vector<DS_LightTableEntry> const& entries)
{
    QString const path = QDir(folder).filePath(FileName());
    if (entries.empty())
        return !QFile::exists(path) || QFile::remove(path);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QByteArray const bytes = Encode(entries);
    if (file.write(bytes) != bytes.size())
    {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

bool Read(QString const& folder, std::vector<DS_LightTableEntry>& entries)
{
    entries.clear();
    QFile file(QDir(folder).filePath(FileName()));
    if (!file.exists())
        return true;
    if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxFileBytes)
        return false;
    return Decode(file.readAll(), entries);
}
} // namespace DS_LightTableFile
