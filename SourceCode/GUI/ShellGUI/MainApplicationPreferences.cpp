// What the application does after the preferences changed.
#include "MainApplication.h"
#include "PR_Preferences.h"
#include "ZVS_LibraryFolderChange.h"

void MainApplication::OnPreferencesChanged(PL_FileSpec const& previousLibraryFolder)
{
    PL_FileSpec documents;
    documents.InitUserDocumentsFolder();
    PL_FileSpec const current =
        PR_Preferences::LoadUserPathPref(UT_String("Template"), UT_String("globaltemplatepath"), documents);
    ZVS_LibraryFolderChanged(previousLibraryFolder, current);
    UpdateOnionSkinSettings();
}
