#include "TB_TestSupport.h"

#include "BM_System.h"
#include "CDatabaseManager.h"
#include "DB_ErrorLog.h"
#include "DB_SaveLog.h"
#include "PR_Preferences.h"
#include "SmPtr.h"
#include "TB_TemplateMgr.h"
#include "UT_Config.h"
#include "UserSettings.h"
#include "ZVSCoreConfig.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace tb_test
{
void LibraryTest::SetUp()
{
    UT_Config<UT_ConfigCore>::Register(new ZVSCoreConfig());
    BM_System::InstallDefault();
    m_temp = std::make_unique<test_support::ScopedTempRoot>();
    ASSERT_TRUE(m_temp->IsValid());
    QDir().mkpath(m_temp->Outside());
    UserSettings::SetStoreFiles(m_temp->Outside() + QStringLiteral("/user.conf"),
                                m_temp->Outside() + QStringLiteral("/system.conf"));
    PR_Preferences::StoreUserPathPref(UT_String("Template"), UT_String("globaltemplatepath"),
                                      Folder(QStringLiteral("prefs-global")));
    m_setter = std::make_unique<UT_MsgHandlerSetter>(&m_handler);
    TB_TemplateMgr::Clear();
    TB_TemplateMgr::GetInstance()->SetProject(Folder(QStringLiteral("project")), nullptr);
}

void LibraryTest::TearDown()
{
    TB_TemplateMgr::Clear();
    m_setter.reset();
    m_temp.reset();
}

PL_FileSpec LibraryTest::Folder(QString const& name) const
{
    QString const path = m_temp->Outside() + QLatin1Char('/') + name;
    QDir().mkpath(path);
    return PL_FileSpec(UT_String(path));
}

void LibraryTest::WriteFile(PL_FileSpec const& file, QByteArray const& bytes)
{
    QFile out(file.GetFilePath().ToQString());
    ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
    out.write(bytes);
}

QByteArray LibraryTest::ReadFile(PL_FileSpec const& file)
{
    QFile in(file.GetFilePath().ToQString());
    if (!in.open(QIODevice::ReadOnly))
        return QByteArray();
    return in.readAll();
}

bool LibraryTest::Save(bool onlyGlobals, bool onlyLocals)
{
    SmPtr<DB_SaveLog> const saveLog = CDatabaseManager::GetSaveLog();
    SmPtr<DB_ErrorLog> const errorLog = CDatabaseManager::GetErrorLog();
    TB_TemplateMgr::SaveTemplates(onlyGlobals, onlyLocals, false);
    if (saveLog->IsFailed() || !errorLog->IsEmpty())
    {
        saveLog->Execute();
        return false;
    }
    if (!saveLog->Execute())
        return false;
    TB_TemplateMgr::GetInstance()->SaveWasSuccessfull(!onlyLocals, !onlyGlobals);
    return true;
}
} // namespace tb_test

// Widget test programs bring a main of their own, with a QApplication.
#ifndef ZVS_TB_TEST_WIDGET_MAIN
int main(int argc, char** argv)
{
    if (qgetenv("QT_QPA_PLATFORM").isEmpty())
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QStandardPaths::setTestModeEnabled(true);
    QTemporaryDir home;
    if (!home.isValid())
        return 1;
    qputenv("HOME", home.path().toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", (home.path() + QStringLiteral("/.config")).toLocal8Bit());
    QGuiApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
#endif
