#pragma once
// A private temporary folder registered as the program's temporary folder for one test, so that the caches,
// the instance log and the unpacked archives of the test go there and nowhere else.

#include "UT_String.h"

#include <QString>
#include <QTemporaryDir>

namespace test_support
{

// Registers "<fresh folder>/tmp/" (mode 0700) as the temporary folder while it lives. At its end the caches,
// the unpacked archives and the instance log of the test are closed (as at quitting) and the earlier
// temporary folder is registered again.
class ScopedTempRoot
{
public:
    ScopedTempRoot();
    ScopedTempRoot(ScopedTempRoot const&) = delete;
    ScopedTempRoot& operator=(ScopedTempRoot const&) = delete;
    ~ScopedTempRoot();

    // The registered temporary folder, ending in "/".
    UT_String const& Root() const { return m_root; }
    // A folder beside the temporary folder, outside anything the program manages: for the test's own files
    // and for things a test must never see touched.
    QString Outside() const;
    bool IsValid() const { return m_dir.isValid(); }

    // Registers another temporary folder text (which may name nothing).
    static void SetTempFolder(UT_String const& folder);

private:
    QTemporaryDir m_dir;
    UT_String m_root;
    UT_String m_previous;
};

} // namespace test_support
