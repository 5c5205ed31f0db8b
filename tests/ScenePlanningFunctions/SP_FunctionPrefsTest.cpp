#include "SP_FunctionPrefs.h"

#include "FunctionTestSupport.h"
#include "PR_Preferences.h"
#include "UserSettings.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

// The preferences are kept between reads: every way the program changes them must reach the next read.
TEST(SP_FunctionPrefs, AChangedPreferenceReachesTheNextRead)
{
    SP_FunctionPrefs const defaults = SP_FunctionPrefs::Current();
    EXPECT_TRUE(defaults.useLinearSpline);
    EXPECT_FALSE(defaults.createConstantKeyFrame);
    EXPECT_FLOAT_EQ(defaults.tension, 1.0f);
    {
        fn_test::ScopedScenePref constant("CreateConstantKeyFrame", 1);
        fn_test::ScopedScenePref tension("Tension", -25);
        SP_FunctionPrefs const changed = SP_FunctionPrefs::Current();
        EXPECT_TRUE(changed.createConstantKeyFrame);
        EXPECT_FLOAT_EQ(changed.tension, -0.25f);
        // A write in a batch is read before the batch reaches the file.
        UserSettings::BeginBatch();
        PR_Preferences::StoreUserPref(UT_String("Scene"), UT_String("useLinearSpline"), 0);
        EXPECT_FALSE(SP_FunctionPrefs::Current().useLinearSpline);
        EXPECT_TRUE(UserSettings::EndBatch());
        PR_Preferences::DeleteUserPref(UT_String("Scene"), UT_String("useLinearSpline"));
        EXPECT_TRUE(SP_FunctionPrefs::Current().useLinearSpline);
    }
    // Deleted again: the defaults come back.
    SP_FunctionPrefs const restored = SP_FunctionPrefs::Current();
    EXPECT_FALSE(restored.createConstantKeyFrame);
    EXPECT_FLOAT_EQ(restored.tension, 1.0f);

    // Other store files hold other values.
    QString const user = UserSettings::UserStoreFile();
    QString const system = UserSettings::SystemStoreFile();
    QTemporaryDir other;
    ASSERT_TRUE(other.isValid());
    UserSettings::SetStoreFiles(other.filePath("user.conf"), other.filePath("system.conf"));
    PR_Preferences::StoreUserPref(UT_String("Scene"), UT_String("Bias"), 40);
    EXPECT_FLOAT_EQ(SP_FunctionPrefs::Current().bias, 0.4f);
    UserSettings::SetStoreFiles(user, system);
    EXPECT_FLOAT_EQ(SP_FunctionPrefs::Current().bias, 0.0f);
}
