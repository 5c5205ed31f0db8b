#pragma once
// The most recently opened or saved projects, most recent first: kept in the preferences under one section
// with numbered keys, shown in the recent-projects menu each time it opens, and told which entry the user
// chose. Entries are saved file references, so an entry still finds its project where references can.

#include "PL_FileSpec.h"
#include "UT_String.h"

#include <QMetaObject>
#include <QObject>

#include <vector>

class QMenu;

class ZVS_RecentFileList : public QObject
{
    Q_OBJECT
public:
    ZVS_RecentFileList(UT_String const& section, UT_String const& keyPattern, unsigned maxCount,
                       QObject* parent = nullptr);
    ~ZVS_RecentFileList() override;

    void ReadList();
    void WriteList() const;
    // The file becomes the most recent entry; the list never holds one file twice.
    void Add(PL_FileSpec const& file);
    void Remove(unsigned long index);
    // Empty for an index out of range or an entry that no longer resolves.
    PL_FileSpec GetFileSpec(unsigned long index) const;
    int GetFileSpecIndex(PL_FileSpec const& file) const;
    unsigned long GetSize() const { return static_cast<unsigned long>(m_entries.size()); }
    void ConnectToMenu(QMenu* menu);
    QMenu* GetMenu() const { return m_menu; }

signals:
    void FileSelected(int index);

public slots:
    void OnActivated(int id);
    void PopulateMenu();
    void MenuDestroyed();

private:
    UT_String KeyOf(unsigned index) const;

    UT_String m_section;
    UT_String m_keyPattern;
    unsigned m_maxCount;
    std::vector<PL_FileSpec::SavableID> m_entries;
    QMenu* m_menu = nullptr;
    std::vector<QMetaObject::Connection> m_connections;
};
