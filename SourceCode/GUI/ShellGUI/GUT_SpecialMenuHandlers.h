#pragma once
// The handlers of the four menus filled each time they open instead of from the menu files: "Goodies"
// (tutorials, samples, add-ons), "Language", "Skins" and "Page format".

#include "GUT_DropDownButtonHandler.h"
#include "UT_PageFormat.h"
#include "UT_String.h"

#include <QObject>

#include <functional>
#include <map>
#include <vector>

class GUT_MenuHandlerHost;
class PR_Preferences;

// One entry of a goodies file: its caption, the item id, and what opens it (a web address or a file).
struct GUT_GoodiesEntry
{
    UT_String caption;
    int id = 0;
    UT_String target;
    bool isURL = false;
};

// The entries of one goodies file under its group name (empty: directly in the menu).
struct GUT_GoodiesList
{
    UT_String name;
    std::vector<GUT_GoodiesEntry> entries;
};

class GUT_TutorialsMenuHandler : public QObject, public GUT_DropDownButtonHandler
{
    Q_OBJECT
public:
    enum
    {
        kType = 4,
        kGetMoreId = 12345
    };
    // Reads the goodies files, in menu order.
    using Source = std::function<std::vector<GUT_GoodiesList>()>;

    // Without a source the menu offers only the goodies online.
    explicit GUT_TutorialsMenuHandler(QObject* parent, Source source = Source());

    void PopulateDropDownMenu(eDropDownType kind, QMenu* menu) override;
    void OnDropDownMenuActivated(eDropDownType kind, int itemId) override;

    std::vector<GUT_GoodiesEntry> const& GetEntries() const { return m_entries; }

private:
    Source m_source;
    std::vector<GUT_GoodiesEntry> m_entries;
};

// The language menu: the localisations the program ships, the current one checked.
class GUT_LanguageMenuHandler : public QObject, public GUT_DropDownButtonHandler
{
    Q_OBJECT
public:
    enum
    {
        kType = 5
    };
    explicit GUT_LanguageMenuHandler(QObject* parent);

    void PopulateDropDownMenu(eDropDownType kind, QMenu* menu) override;
    void OnDropDownMenuActivated(eDropDownType kind, int itemId) override;

private:
    PR_Preferences* m_preferences;
};

class GUT_SkinMenuHandler : public QObject, public GUT_DropDownButtonHandler
{
    Q_OBJECT
public:
    enum
    {
        kType = 6
    };
    explicit GUT_SkinMenuHandler(QObject* parent);

    void PopulateDropDownMenu(eDropDownType kind, QMenu* menu) override;
    void OnDropDownMenuActivated(eDropDownType kind, int itemId) override;

private:
    PR_Preferences* m_preferences;
};

class GUT_PageFormatMenuHandler : public QObject, public GUT_DropDownButtonHandler
{
    Q_OBJECT
public:
    enum
    {
        kType = 7
    };
    explicit GUT_PageFormatMenuHandler(QObject* parent);

    void PopulateDropDownMenu(eDropDownType kind, QMenu* menu) override;
    void OnDropDownMenuActivated(eDropDownType kind, int itemId) override;

private:
    std::map<unsigned long, UT_PageFormat> m_formats;
    PR_Preferences* m_preferences;
};
