#pragma once
// Builds the application's commands, menus and tool bars from the XML
// definition files of the resource folder: "actions.xml" (every command as a
// GUT_Action), the menu files and the tool-bar files. Malformed files throw
// std::runtime_error with fixed English texts; objects built before the error
// stay. The icon-set and cursor-image loaders come from RM_IconResource.
#include "RM_IconResource.h"
#include "UI_Accelerators.h"
#include "UT_String.h"

#include <map>

class GUT_ToolBar;
class QDomElement;
class QMainWindow;
class QMenu;
class QObject;
class QWidget;
class UI_CarbonFloatingToolBar;
class UI_CarbonToolBar;

class RM_GuiResource : public RM_IconResource
{
public:
    struct tMenuBarElem
    {
        int itemId = -1;
        QMenu* menu = nullptr;
    };
    using MenuMap = std::map<UT_String, tMenuBarElem>;

    static void RM_LoadActions(UT_String const& file, UI_Accelerators& registry, QObject* parent);
    static void RM_LoadMenus(UT_String const& file, UI_Accelerators const& registry, QWidget* parent,
                             MenuMap* menus);
    static void RM_LoadToolBars(UI_CarbonToolBar* toolBar, UT_String const& file,
                                UI_Accelerators const& registry);
    static GUT_ToolBar* RM_LoadNotFloatingToolBar(QMainWindow* window, UI_Accelerators const& registry,
                                                  UT_String const& file);
    static UI_CarbonFloatingToolBar*
    RM_LoadFloatingToolBar(QMainWindow* window, UI_Accelerators const& registry, UT_String const& file);

    static bool RM_IsOnValidPlatform(QDomElement const& element);
    static bool RM_IsValidProduct(QDomElement const& element);
};
