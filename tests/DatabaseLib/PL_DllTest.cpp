#include "PL_Dll.h"
#include "RM_CoreResource.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtGlobal>

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include <dlfcn.h>

namespace pl_dll_test
{

namespace
{

// The file of a library this test already runs on, so that loading it again
// by another name binds real code.
QString QtCoreFile()
{
    Dl_info info{};
    if (::dladdr(reinterpret_cast<void*>(&qVersion), &info) == 0 || !info.dli_fname)
        return QString();
    return QFile::decodeName(info.dli_fname);
}

class PL_DllTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        RM_CoreResource::SetPrivateFrameworksFolder(UT_String(m_dir.path()));
    }
    void TearDown() override { RM_CoreResource::SetPrivateFrameworksFolder(UT_String()); }

    QTemporaryDir m_dir;
};

} // namespace

TEST_F(PL_DllTest, FrameworkNamesLieInThePrivateLibrariesFolder)
{
    EXPECT_EQ(DllBuildFrameworkName("vezuzida"), m_dir.path() + "/vezuzida");
    EXPECT_EQ(DllBuildFrameworkName(nullptr), m_dir.path() + "/dummy");
    // a name that already carries a suffix keeps it, and DllOpen adds another
    EXPECT_EQ(oswUtil::getDynamicLibPath("libsndfile.so"), m_dir.path() + "/libsndfile.so");

    RM_CoreResource::SetPrivateFrameworksFolder(UT_String(m_dir.path() + "/"));
    EXPECT_EQ(oswUtil::getDynamicLibPath("x"), m_dir.path() + "/x") << "no doubled separator";
}

TEST_F(PL_DllTest, OpensByAbsolutePathAndBindsSymbols)
{
    QString const qtCore = QtCoreFile();
    ASSERT_FALSE(qtCore.isEmpty());
    QString const base = DllBuildFrameworkName("vezuzida");
    ASSERT_TRUE(QFile::link(qtCore, base + QString::fromLatin1(kDllSuffix)));

    void* handle = DllOpen(base);
    ASSERT_NE(handle, nullptr) << DllError();
    using VersionFunction = char const* (*)();
    auto version = reinterpret_cast<VersionFunction>(DllSymbol(handle, "qVersion"));
    ASSERT_NE(version, nullptr);
    EXPECT_EQ(std::strncmp(version(), "6.", 2), 0);

    EXPECT_EQ(DllSymbol(handle, "panda_no_such_function"), nullptr);
    ASSERT_NE(DllError(), nullptr);
    EXPECT_EQ(DllClose(handle), 0);
}

TEST_F(PL_DllTest, FailuresGiveNullAndAReason)
{
    EXPECT_EQ(DllOpen(DllBuildFrameworkName("vezuzida")), nullptr) << "no such file";
    char const* missing = DllError();
    ASSERT_NE(missing, nullptr);
    EXPECT_NE(std::string(missing).find("vezuzida"), std::string::npos);
    EXPECT_EQ(DllError(), nullptr) << "reading the reason clears it";

    // a bare name would let the system loader search its own folders
    EXPECT_EQ(DllOpen("libm"), nullptr);
    ASSERT_NE(DllError(), nullptr);
    EXPECT_EQ(DllOpen(QString()), nullptr);
    EXPECT_NE(DllError(), nullptr);

    // a null handle is not "every loaded library"
    EXPECT_EQ(DllSymbol(nullptr, "qVersion"), nullptr);
    EXPECT_NE(DllError(), nullptr);
    EXPECT_NE(DllClose(nullptr), 0);
    EXPECT_NE(DllError(), nullptr);
}

TEST(PL_DllLayout, NoPrivateLibrariesFolderGivesEmptyPaths)
{
    RM_CoreResource::SetPrivateFrameworksFolder(UT_String());
    // the test executable's folder has neither Frameworks nor ../lib/zorvane-studio
    ASSERT_TRUE(RM_CoreResource::RM_GetPrivateFrameworksPath().empty());
    EXPECT_TRUE(DllBuildFrameworkName("vezuzida").isEmpty());
    EXPECT_EQ(DllOpen(DllBuildFrameworkName("vezuzida")), nullptr);
}

} // namespace pl_dll_test
