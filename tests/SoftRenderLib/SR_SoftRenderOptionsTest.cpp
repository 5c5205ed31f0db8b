#include "SR_SoftRenderOptions.h"
#include "PR_Preferences.h"
#include "UT_String.h"
#include "UserSettings.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace sr_soft_render_options_test
{

TEST(SR_SoftRenderOptionsTest, TexturesAreAlwaysAntiAliasedAndTheBudgetComesFromThePreferences)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    UserSettings::SetStoreFiles(dir.filePath("user.conf"), dir.filePath("system.conf"));
    EXPECT_TRUE(MMX_SoftRenderOptions_TextureUseAA());
    // A value of that name in the settings file changes nothing.
    ASSERT_TRUE(PR_Preferences::StoreUserPref(UT_String("SoftRender"), UT_String("TextureUseAA"), 0));
    EXPECT_TRUE(MMX_SoftRenderOptions_TextureUseAA());

    EXPECT_EQ(SR_TextureMemoryBudget(), PR_Preferences::GetDefaultTextureMemoryBufferSize());
    UserSettings::SetStoreFiles(QString(), QString());
}

} // namespace sr_soft_render_options_test
