#pragma once
// Where the application's resource files lie.
//
// Install layout: the resource folder is "Resources" beside the executable
// (a build tree) or <prefix>/share/zorvane-studio/Resources (an installed
// program, executable in <prefix>/bin). The tutorials folder "Tutorials" lies
// beside the resource folder. Optional libraries live in "Frameworks" beside
// the executable, or in <prefix>/lib/zorvane-studio. Localised resources sit
// in one "*.lproj" folder per language inside the resource folder.
//
// Paths are absolute and carry no trailing "/" unless said otherwise; a lookup
// that finds nothing answers the empty string.

#include "UT_String.h"

#include <list>
#include <vector>

class RM_CoreResource
{
public:
    // The resource folder.
    static UT_String RM_GetResourceFolderPath();
    // The resource folder followed by "/Styles/".
    static UT_String RM_StyleSheetPath();
    // The resource folder followed by "/Templates/".
    static UT_String RM_TemplatePath();
    // The "Tutorials" folder beside the resource folder, with a trailing "/".
    static UT_String RM_TutorialPath();
    // The file or folder `name` ("sub/folder/name" looks in that subfolder):
    // first in the resource folder itself, then in the preferred localisation
    // folders in order; empty when none holds it.
    static UT_String RM_GetResourcePath(UT_String const& name);
    // The current skin's "backgrounds/" folder as the skins manager resolves it.
    static UT_String RM_AppBGPixFolderPath();
    // The readable "*.xml" files of the "add-ons" resource folder, by name
    // ignoring case.
    static std::list<UT_String> RM_GoodiesFilesList();
    // Appends the built-in template catalogs ("*.zvc") of "Templates" and
    // "LocalizedTemplates", the hidden ones to the second list, each list then
    // grouped by the name of the folder holding each file.
    static void RM_TemplateCatalogFilesLists(std::list<UT_String>& catalogs,
                                             std::list<UT_String>& hiddenCatalogs);

    // The running executable and the private libraries folder (empty when the
    // install has none).
    static UT_String RM_GetExecutablePath();
    static UT_String RM_GetPrivateFrameworksPath();

    // The localisation folder names ("English.lproj") present in the resource
    // folder, most preferred first: those matching the preferred languages,
    // then English, the language the program is written in.
    static std::vector<UT_String> RM_GetPreferredLocalizations();

    // Overrides, for tests and for running from unusual places. An empty value
    // restores the default. Without a resource folder override, an absolute
    // folder named by the environment variable ZVS_RESOURCES_DIR is used.
    static void SetResourceFolder(UT_String const& folder);
    static void SetPrivateFrameworksFolder(UT_String const& folder);
    // Language tags ("fr-FR", "de") in order of preference; empty means the
    // system's user-interface languages.
    static void SetPreferredLanguages(std::vector<UT_String> const& languages);

    // The skins manager lives above this library and resolves skin resources
    // for RM_AppBGPixFolderPath through this hook.
    using SkinResourceResolver = UT_String (*)(UT_String const& name);
    static void SetSkinResourceResolver(SkinResourceResolver resolver);
};
