#pragma once
// Settings files of the tests' own: every test of this executable works on
// files in a temporary folder, never on the user's settings.

#include <QString>
#include <QTemporaryDir>

class PrefsTestStore
{
public:
    // Points both scopes at fresh files in a new temporary folder; the
    // machine-wide file lives in a subfolder that exists and can be written.
    PrefsTestStore();
    // Points the scopes back at the process-wide test files.
    ~PrefsTestStore();
    PrefsTestStore(PrefsTestStore const&) = delete;
    PrefsTestStore& operator=(PrefsTestStore const&) = delete;

    QString Folder() const { return m_dir.path(); }
    QString UserFile() const;
    QString SystemFile() const;

private:
    QTemporaryDir m_dir;
};
