// The preferences command and what the application does after the preferences changed.
#include "AS_DopeSheetNotif.h"
#include "CPropertyTabsWindow.h"
#include "MainApplication.h"
#include "PR_Preferences.h"
#include "PR_PreferencesDlg.h"
#include "PR_PrefsGUI.h"
#include "UT_Config.h"
#include "UT_ConfigCore.h"
#include "WUI_DocumentInterface.h"
#include "ZVS_LibraryFolderChange.h"

#include <QApplication>

void MainApplication::OnPreferencesChanged(PL_FileSpec const& previousLibraryFolder)
{
    PL_FileSpec documents;
    documents.InitUserDocumentsFolder();
    PL_FileSpec const current =
        PR_Preferences::LoadUserPathPref(UT_String("Template"), UT_String("globaltemplatepath"), documents);
    ZVS_LibraryFolderChanged(previousLibraryFolder, current);
    UpdateOnionSkinSettings();
}

void MainApplication::UpdateUI()
{
    PR_PrefsGUI::GetInstance()->ApplyBackground(m_mainWindow);
}

void MainApplication::OnShowPreferences()
{
    if (!UT_Config<UT_ConfigCore>::GetConfig(UT_ConfigCore::PreferencesMenuItem) ||
        QApplication::activeModalWidget() || QApplication::activePopupWidget())
        return;
    PR_Preferences* const preferences = PR_Preferences::GetInstance();
    PR_PreferencesDlg dialog(preferences, &m_accelerators, m_mainWindow, "preferences");
    CPropertyTabsWindow* const tabs = GetPropertyTabsWindow();
    bool const hidTabs = tabs && tabs->isVisible();
    if (hidTabs)
        tabs->hide();
    PL_FileSpec const previousLibraryFolder = preferences->m_globalTemplatePath;
    if (dialog.Exec() == 1)
    {
        SetTimeUnits();
        if (m_workingDoc)
        {
            UpdateUI();
            if (AS_DopeSheetNotifProxy* const proxy = AS_DopeSheetNotifProxy::GetInstance())
                proxy->NotifyPreferences(nullptr);
        }
        OnPreferencesChanged(previousLibraryFolder);
    }
    if (hidTabs && tabs)
        tabs->show();
}
