#include "PR_PrefsRend.h"

#include "PR_CoreConfig.h"
#include "PR_Preferences.h"
#include "UT_Config.h"
#include "UT_ConfigCore.h"

std::unique_ptr<PR_PrefsRend> PR_PrefsRend::m_pInstance;

namespace
{

UT_String const& General()
{
    static UT_String const section("General");
    return section;
}

} // namespace

PR_PrefsRend::PR_PrefsRend()
    : m_onionSkinPrev(PR_CoreInt(UT_ConfigCore::OnionSkinPrevDefault)),
      m_onionSkinNext(PR_CoreInt(UT_ConfigCore::OnionSkinNextDefault))
{
}

PR_PrefsRend::~PR_PrefsRend() = default;

PR_PrefsRend* PR_PrefsRend::GetInstance()
{
    if (!m_pInstance)
        m_pInstance = std::make_unique<PR_PrefsRend>();
    return m_pInstance.get();
}

void PR_PrefsRend::LoadAllPreferences()
{
    m_loaded = true;
    bool const enabledByDefault = UT_Config<UT_ConfigCore>::GetConfig(UT_ConfigCore::OnionSkinEnabledDefault);
    m_onionSkinEnabled =
        PR_Preferences::LoadUserPref(General(), UT_String("onionSkinEnabled"), enabledByDefault ? 1 : 0);
    m_onionSkinPrev = PR_Preferences::LoadUserPref(General(), UT_String("onionSkinPrev"),
                                                   PR_CoreInt(UT_ConfigCore::OnionSkinPrevDefault));
    m_onionSkinNext = PR_Preferences::LoadUserPref(General(), UT_String("onionSkinNext"),
                                                   PR_CoreInt(UT_ConfigCore::OnionSkinNextDefault));
}

bool PR_PrefsRend::StoreAllPreferences()
{
    if (!m_loaded)
        return true;
    bool written =
        PR_Preferences::StoreUserPref(General(), UT_String("onionSkinEnabled"), m_onionSkinEnabled);
    written =
        PR_Preferences::StoreUserPref(General(), UT_String("onionSkinPrev"), m_onionSkinPrev) && written;
    written =
        PR_Preferences::StoreUserPref(General(), UT_String("onionSkinNext"), m_onionSkinNext) && written;
    return written;
}

int PR_PrefsRend::OnionSkinPrev() const
{
    if (UT_Config<UT_ConfigCore>::GetConfig(UT_ConfigCore::FixedOnionSkinCounts))
        return PR_CoreInt(UT_ConfigCore::OnionSkinPrevDefault);
    return m_onionSkinPrev;
}

int PR_PrefsRend::OnionSkinNext() const
{
    if (UT_Config<UT_ConfigCore>::GetConfig(UT_ConfigCore::FixedOnionSkinCounts))
        return PR_CoreInt(UT_ConfigCore::OnionSkinNextDefault);
    return m_onionSkinNext;
}
