#pragma once
// The localisations shipped in the resource folder (one "*.lproj" folder per
// language, each described by its "localeInfo.xml") and the current one.
//
// localeInfo.xml:
//     <locale-def>
//       <localizedName value="English"/>   the language's name in itself
//       <shortName value="en"/>            its language code
//     </locale-def>

#include "UT_String.h"

#include <list>

class UT_LocaleManager
{
public:
    class LocaleFileInfo
    {
    public:
        UT_String m_folder;        // "English.lproj"
        UT_String m_localizedName; // "English"
        UT_String m_shortName;     // "en"

        bool operator==(LocaleFileInfo const& other) const = default;
    };

    // The manager, made (and the resource folder scanned) on first use.
    static UT_LocaleManager* GetInstance();

    // Reads one description; false when the file cannot be opened, is not
    // well-formed XML or its root is not locale-def. The folder is untouched.
    static bool LoadLocaleInfo(UT_String const& path, LocaleFileInfo& info);

    // Makes the first localisation whose short name matches, ignoring case,
    // the current one; nothing changes when none matches.
    static void SetCurrentLocale(UT_String shortName);

    // Scans the resource folder again: the valid localisations in the
    // listing's order (by name, ignoring case); the first becomes current.
    static void Rescan();

    static std::list<LocaleFileInfo> const& GetLocaleList() { return _localeinfoList; }
    static LocaleFileInfo const& GetCurrentLocale() { return _currentLocale; }

    // Read directly by the application.
    static std::list<LocaleFileInfo> _localeinfoList;
    static LocaleFileInfo _currentLocale;

private:
    UT_LocaleManager();

    static UT_LocaleManager* _instance;
};
