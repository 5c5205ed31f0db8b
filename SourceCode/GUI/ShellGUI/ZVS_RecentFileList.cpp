#include "ZVS_RecentFileList.h"

#include "GUT_MenuItemId.h"
#include "PR_Preferences.h"
#include "UT_FormatMessage.h"
#include "UserSettings.h"
#include "WUI_DocumentInterface.h"

#include <QCoreApplication>
#include <QMenu>

namespace
{
bool Resolve(PL_FileSpec::SavableID const& id, PL_FileSpec& file)
{
    return file.IFileSpec(id, nullptr) == 0 && file.IsValid();
}
} // namespace

ZVS_RecentFileList::ZVS_RecentFileList(UT_String const& section, UT_String const& keyPattern,
                                       unsigned maxCount, QObject* parent)
    : QObject(parent), m_section(section), m_keyPattern(keyPattern), m_maxCount(maxCount)
{
    setObjectName(QStringLiteral("Recent File List"));
    m_entries.reserve(maxCount);
}

ZVS_RecentFileList::~ZVS_RecentFileList()
{
    for (QMetaObject::Connection const& connection : m_connections)
        QObject::disconnect(connection);
}

UT_String ZVS_RecentFileList::KeyOf(unsigned index) const
{
    return UT_FormatMessage(m_keyPattern, static_cast<int>(index));
}

void ZVS_RecentFileList::ReadList()
{
    m_entries.clear();
    for (unsigned i = 0; i < m_maxCount; ++i)
    {
        PL_FileSpec const path = PR_Preferences::LoadUserPathPref(m_section, KeyOf(i), PL_FileSpec());
        PL_FileSpec::SavableID id;
        if (path.IsValid() && path.GetSavableID(id, nullptr) == 0)
            m_entries.push_back(id);
    }
}

void ZVS_RecentFileList::WriteList() const
{
    // The whole list reaches the settings file in one write.
    UserSettings::BeginBatch();
    for (unsigned i = 0; i < m_maxCount; ++i)
        PR_Preferences::DeleteUserPref(m_section, KeyOf(i));
    for (std::size_t i = 0; i < m_entries.size() && i < m_maxCount; ++i)
    {
        PL_FileSpec file;
        if (Resolve(m_entries[i], file))
            PR_Preferences::StoreUserPathPref(m_section, KeyOf(static_cast<unsigned>(i)), file);
    }
    UserSettings::EndBatch();
}

void ZVS_RecentFileList::Add(PL_FileSpec const& file)
{
    int const found = GetFileSpecIndex(file);
    if (found >= 0)
        m_entries.erase(m_entries.begin() + found);
    else if (m_maxCount > 0 && m_entries.size() >= m_maxCount)
        m_entries.pop_back();
    PL_FileSpec::SavableID id;
    if (m_maxCount > 0 && file.GetSavableID(id, nullptr) == 0)
        m_entries.insert(m_entries.begin(), id);
    // Kept at once: a program that ends without quitting still knows what it opened and saved.
    WriteList();
}

void ZVS_RecentFileList::Remove(unsigned long index)
{
    if (index >= m_entries.size())
        return;
    m_entries.erase(m_entries.begin() + static_cast<long>(index));
    WriteList();
}

PL_FileSpec ZVS_RecentFileList::GetFileSpec(unsigned long index) const
{
    PL_FileSpec file;
    if (index >= m_entries.size() || !Resolve(m_entries[index], file))
        return PL_FileSpec();
    return file;
}

int ZVS_RecentFileList::GetFileSpecIndex(PL_FileSpec const& file) const
{
    if (!file.IsValid())
        return -1;
    for (std::size_t i = 0; i < m_entries.size(); ++i)
    {
        PL_FileSpec resolved;
        if (Resolve(m_entries[i], resolved) && resolved == file)
            return static_cast<int>(i);
    }
    return -1;
}

void ZVS_RecentFileList::ConnectToMenu(QMenu* menu)
{
    for (QMetaObject::Connection const& connection : m_connections)
        QObject::disconnect(connection);
    m_connections.clear();
    m_menu = menu;
    if (!menu)
        return;
    m_connections.push_back(connect(menu, &QObject::destroyed, this, &ZVS_RecentFileList::MenuDestroyed));
    m_connections.push_back(connect(menu, &QMenu::aboutToShow, this, &ZVS_RecentFileList::PopulateMenu));
    m_connections.push_back(GUT_ConnectMenuActivated(menu, this, [this](int id) { OnActivated(id); }));
}

void ZVS_RecentFileList::MenuDestroyed()
{
    m_menu = nullptr;
    m_connections.clear();
}

void ZVS_RecentFileList::PopulateMenu()
{
    if (!m_menu)
        return;
    m_menu->clear();
    bool const hadEntries = !m_entries.empty();
    for (std::size_t i = 0; i < m_entries.size();)
    {
        PL_FileSpec file;
        if (!Resolve(m_entries[i], file))
        {
            m_entries.erase(m_entries.begin() + static_cast<long>(i));
            continue;
        }
        // Projects are listed by their project folder, consumer-product files by themselves.
        if (!WUI_DocumentInterface::ItIsConsumerProductProjectFile(file))
            file.Up();
        GUT_InsertMenuItem(m_menu, file.GetName(false).ToQString(), static_cast<int>(i), static_cast<int>(i));
        ++i;
    }
    if (hadEntries)
        m_menu->addSeparator();
    int const clearId = static_cast<int>(m_entries.size());
    GUT_InsertMenuItem(m_menu, QCoreApplication::translate("ZVS_RecentFileList", "&Clear Menu"), -1, clearId);
    if (QAction* const clear = GUT_FindMenuItem(m_menu, clearId))
        clear->setEnabled(!m_entries.empty());
}

void ZVS_RecentFileList::OnActivated(int id)
{
    if (id < 0 || static_cast<std::size_t>(id) >= m_entries.size())
    {
        m_entries.clear();
        WriteList();
        return;
    }
    emit FileSelected(id);
}
