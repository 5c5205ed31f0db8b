#pragma once
// The renderer preferences: whether the onion skin is on and how many drawings
// it shows before and after the current one, kept in the "General" section of
// the application preferences.

#include <memory>

class PR_PrefsRend
{
public:
    PR_PrefsRend();
    PR_PrefsRend(PR_PrefsRend const&) = delete;
    PR_PrefsRend& operator=(PR_PrefsRend const&) = delete;
    virtual ~PR_PrefsRend();

    static PR_PrefsRend* GetInstance();
    static std::unique_ptr<PR_PrefsRend> m_pInstance;

    // Reads the three values again at every call.
    void LoadAllPreferences();
    // Writes them once loaded; false when they did not reach the settings file.
    bool StoreAllPreferences();

    // The configured counts when the product fixes them, else the members.
    int OnionSkinPrev() const;
    int OnionSkinNext() const;

    int m_onionSkinEnabled = 1; // General/onionSkinEnabled, used as a flag
    int m_onionSkinPrev = 0;    // General/onionSkinPrev
    int m_onionSkinNext = 0;    // General/onionSkinNext
    bool m_loaded = false;
};
