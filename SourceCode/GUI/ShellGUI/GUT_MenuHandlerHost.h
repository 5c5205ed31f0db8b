#pragma once
// What the drop-down handlers of the special menus ask of the application: opening a web address or a file
// with the system, applying a page format, and applying a style sheet. The application object implements
// it; a handler finds it as its parent.

#include "UT_String.h"

class PL_FileSpec;

class GUT_MenuHandlerHost
{
public:
    virtual ~GUT_MenuHandlerHost();

    virtual void ShowURL(UT_String const& address, bool addLanguage) = 0;
    virtual void OpenExternFile(PL_FileSpec const& file) = 0;
    virtual void resetPageFormat() = 0;
    virtual void ApplyStyleSheet(UT_String const& file) = 0;
};
