#include "FunctionTestSupport.h"

#include "ByteTestSupport.h"
#include "CPersistentStore.h"
#include "DB_MemFile.h"
#include "PR_Preferences.h"
#include "UserSettings.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace
{

// The preferences the edits read go to files of this run, never the user's.
class PrefsEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        m_dir = std::make_unique<QTemporaryDir>();
        ASSERT_TRUE(m_dir->isValid());
        UserSettings::SetStoreFiles(m_dir->filePath("user.conf"), m_dir->filePath("system.conf"));
    }

private:
    std::unique_ptr<QTemporaryDir> m_dir;
};

[[maybe_unused]] ::testing::Environment* const s_environment =
    ::testing::AddGlobalTestEnvironment(new PrefsEnvironment());

} // namespace

namespace fn_test
{

std::vector<double> Frames(CFunctionBase const& f)
{
    std::vector<double> result;
    for (CFunctionPoint const* p : f.Points())
        result.push_back(p->Frame());
    return result;
}

std::vector<double> Values(CFunctionBase const& f)
{
    std::vector<double> result;
    for (CFunctionPoint const* p : f.Points())
        result.push_back(p->Value());
    return result;
}

std::vector<double> Frames(C3DFunction const& f)
{
    std::vector<double> result;
    for (C3DFunctionPoint const* p : f.GetPointList())
        result.push_back(p->m_frame);
    return result;
}

std::vector<unsigned char> Stored(CPersistentObjBase const& object)
{
    DB_MemFile memory;
    CPersistentStore store(&memory, true);
    store.StoreObject(&object);
    return test_support::Bytes(memory);
}

std::unique_ptr<CPersistentObjBase> Loaded(std::vector<unsigned char> const& bytes, int version)
{
    DB_MemFile memory;
    test_support::Fill(memory, bytes);
    CPersistentStore store(&memory, true);
    store.SetFileVersion(version);
    std::unique_ptr<CPersistentObjBase> object(store.LoadDynamic());
    EXPECT_EQ(memory.BytesLeft(), 0u) << "bytes left unread";
    return object;
}

ScopedScenePref::ScopedScenePref(char const* key, int value) : m_key(key)
{
    PR_Preferences::StoreUserPref(UT_String("Scene"), UT_String(key), value);
}

ScopedScenePref::~ScopedScenePref()
{
    PR_Preferences::DeleteUserPref(UT_String("Scene"), UT_String(m_key));
}

} // namespace fn_test
