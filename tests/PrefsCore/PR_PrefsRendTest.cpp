#include "PR_PrefsRend.h"

#include "PR_Preferences.h"
#include "PrefsTestStore.h"

#include <QSettings>

#include <gtest/gtest.h>

namespace pr_prefs_rend_test
{

namespace
{

UT_String U(char const* text)
{
    return UT_String(text);
}

class PR_PrefsRendTest : public ::testing::Test
{
protected:
    PrefsTestStore m_store;
};

TEST_F(PR_PrefsRendTest, OnionSkinIsOffUntilStoredOn)
{
    PR_PrefsRend prefs;
    EXPECT_EQ(prefs.m_onionSkinEnabled, 1);
    EXPECT_EQ(prefs.OnionSkinPrev(), 1);
    EXPECT_EQ(prefs.OnionSkinNext(), 1);
    prefs.LoadAllPreferences();
    EXPECT_EQ(prefs.m_onionSkinEnabled, 0);
    EXPECT_EQ(prefs.m_onionSkinPrev, 1);
    EXPECT_EQ(prefs.m_onionSkinNext, 1);
}

TEST_F(PR_PrefsRendTest, StoresOnlyOnceLoadedAndReadsAgainEachTime)
{
    PR_PrefsRend prefs;
    prefs.m_onionSkinPrev = 3;
    EXPECT_TRUE(prefs.StoreAllPreferences());
    EXPECT_TRUE(QSettings(m_store.UserFile(), QSettings::NativeFormat).allKeys().isEmpty());

    prefs.LoadAllPreferences();
    prefs.m_onionSkinEnabled = 1;
    prefs.m_onionSkinPrev = 3;
    prefs.m_onionSkinNext = (prefs.m_onionSkinNext + 1) % 4;
    EXPECT_TRUE(prefs.StoreAllPreferences());
    EXPECT_EQ(PR_Preferences::LoadUserPref(U("General"), U("onionSkinEnabled"), -1), 1);
    EXPECT_EQ(PR_Preferences::LoadUserPref(U("General"), U("onionSkinPrev"), -1), 3);
    EXPECT_EQ(PR_Preferences::LoadUserPref(U("General"), U("onionSkinNext"), -1), 2);

    // The values share "General" with other owners' keys.
    EXPECT_TRUE(PR_Preferences::StoreUserPref(U("General"), U("LayoutMode"), 1));
    PR_Preferences::StoreUserPref(U("General"), U("onionSkinPrev"), 0);
    prefs.LoadAllPreferences();
    EXPECT_EQ(prefs.OnionSkinPrev(), 0);
    EXPECT_EQ(prefs.OnionSkinNext(), 2);
    EXPECT_EQ(PR_Preferences::LoadUserPref(U("General"), U("LayoutMode"), 0), 1);
}

TEST_F(PR_PrefsRendTest, InstanceIsMadeOnce)
{
    PR_PrefsRend::m_pInstance.reset();
    PR_PrefsRend* first = PR_PrefsRend::GetInstance();
    EXPECT_EQ(PR_PrefsRend::GetInstance(), first);
    EXPECT_FALSE(first->m_loaded);
    PR_PrefsRend::m_pInstance.reset();
}

} // namespace

} // namespace pr_prefs_rend_test
