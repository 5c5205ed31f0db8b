#include "PL_LockFile.h"

#include <string>

PL_LockFile::~PL_LockFile()
{
    Unlock();
}

bool PL_LockFile::Lock(PL_FileSpec const& path)
{
    if (m_stream)
    {
        // Only the file we created is ours: answering true for another path
        // would make our Unlock delete someone else's lock.
        return path == m_path && path.EntryExists();
    }
    m_path = path;
    if (!path.IsValid() || path.EntryExists())
        return false;
    std::string const system = path.GetUTF8Path();
    if (system.empty())
        return false;
    // Exclusive creation: of two copies racing for the same lock, one loses.
    m_stream = std::fopen(system.c_str(), "wx");
    if (!m_stream)
        return false;
    if (!path.IsFile())
    {
        std::fclose(m_stream);
        m_stream = nullptr;
        return false;
    }
    return true;
}

int PL_LockFile::Unlock()
{
    if (!m_stream)
        return 0;
    std::fclose(m_stream);
    m_stream = nullptr;
    // Someone removed the file behind our back: nothing left to delete.
    if (!m_path.EntryExists())
        return 0;
    return m_path.Delete();
}
