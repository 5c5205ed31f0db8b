#include "PrefsTestStore.h"

#include "UT_Config.h"
#include "UT_ConfigCore.h"
#include "UserSettings.h"
#include "ZVSCoreConfig.h"

#include <QDir>
#include <QStandardPaths>
#include <QtGlobal>

#include <gtest/gtest.h>

namespace
{

// Before any test runs: the product's configuration as the application
// registers it, and settings files in a temporary folder of the run, so that a
// test that forgets its own store still never reaches the user's.
class PrefsEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        QStandardPaths::setTestModeEnabled(true);
        m_home = std::make_unique<QTemporaryDir>();
        ASSERT_TRUE(m_home->isValid());
        // The user's folders (Documents and the like) are made on demand: keep
        // them out of the real home folder.
        qputenv("HOME", m_home->path().toLocal8Bit());
        qputenv("XDG_CONFIG_HOME", (m_home->path() + "/.config").toLocal8Bit());
        // Every configuration registered from here on makes its private temporary
        // folder inside this run's folder, not in the machine's shared one.
        qputenv("TMPDIR", m_home->path().toLocal8Bit());
        UT_Config<UT_ConfigCore>::Register(new ZVSCoreConfig());
        m_dir = std::make_unique<QTemporaryDir>();
        ASSERT_TRUE(m_dir->isValid());
        s_userFile = m_dir->filePath("run-user.conf");
        s_systemFile = m_dir->filePath("run-system.conf");
        UserSettings::SetStoreFiles(s_userFile, s_systemFile);
    }

    static QString s_userFile;
    static QString s_systemFile;

private:
    std::unique_ptr<QTemporaryDir> m_home;
    std::unique_ptr<QTemporaryDir> m_dir;
};

QString PrefsEnvironment::s_userFile;
QString PrefsEnvironment::s_systemFile;

[[maybe_unused]] ::testing::Environment* const s_environment =
    ::testing::AddGlobalTestEnvironment(new PrefsEnvironment());

} // namespace

PrefsTestStore::PrefsTestStore()
{
    EXPECT_TRUE(m_dir.isValid());
    QDir(m_dir.path()).mkpath("system");
    UserSettings::SetStoreFiles(UserFile(), SystemFile());
}

PrefsTestStore::~PrefsTestStore()
{
    UserSettings::SetStoreFiles(PrefsEnvironment::s_userFile, PrefsEnvironment::s_systemFile);
}

QString PrefsTestStore::UserFile() const
{
    return m_dir.filePath("user.conf");
}

QString PrefsTestStore::SystemFile() const
{
    return m_dir.filePath("system/system.conf");
}
