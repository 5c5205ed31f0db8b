#include "UT_LoadString.h"

#include "PrefsCoreLogging.h"
#include "UT_Config.h"
#include "UT_ConfigCore.h"
#include "UT_StringTable.h"
#include "UT_Translate.h"

#include <QDebug>

#include <string>

namespace
{

char const* const kDefaultTable = "Localizable";
char const* const kOverridePrefix = "overwr_";
char const* const kTranslationContext = "Context Help";
char const* const kApplicationNameMacro = "APPLICATION_NAME";

UT_String const kMacroOpen("%#");
UT_String const kMacroClose("#%");

// A lookup and the ones its macros make share one budget, so that a macro that
// names itself, directly or through others, ends instead of recursing forever.
struct MacroBudget
{
    int nesting = 0;
    int expansions = 0;
    bool runaway = false;
};

thread_local MacroBudget t_budget;

UT_String LookUpInTable(UT_String const& id, UT_String const& table)
{
    std::shared_ptr<UT_StringTable const> const found = UT_StringTable::Find(table);
    UT_String text;
    if (found && found->Lookup(id, text))
        return text;
    return id;
}

UT_String LookUp(UT_String const& id, char const* table)
{
    UT_String const tableName(table ? table : kDefaultTable);
    UT_String const overridden = LookUpInTable(id, UT_String(kOverridePrefix) + tableName);
    if (overridden.compare_nocase(id) != 0)
        return overridden;
    return LookUpInTable(id, tableName);
}

} // namespace

UT_String UT_LoadString(UT_String const& id, char const* table)
{
    UT_String const lookedUp = LookUp(id, table);
    UT_String text = UT_Translate(lookedUp, kTranslationContext);

    MacroBudget& budget = t_budget;
    bool const outermost = budget.nesting == 0;
    if (outermost)
        budget = MacroBudget();
    ++budget.nesting;
    if (budget.nesting > kMaxStringMacroNesting)
        budget.runaway = true;
    while (!budget.runaway)
    {
        if (budget.expansions >= kMaxStringMacroExpansions)
        {
            budget.runaway = true;
            break;
        }
        if (!TranslateAndResolveMacros(text, table))
            break;
        ++budget.expansions;
    }
    --budget.nesting;

    if (budget.runaway)
    {
        if (outermost)
        {
            qCWarning(lcPrefsCore).noquote() << QStringLiteral("RECUSRIVE STRING MACRO ( ID:%1, String:%2")
                                                    .arg(id.ToQString(), lookedUp.ToQString());
            budget = MacroBudget();
        }
        return lookedUp;
    }
    return text;
}

UT_String UT_LoadString(char const* id)
{
    return UT_LoadString(UT_String(id), nullptr);
}

bool TranslateAndResolveMacros(UT_String& text, char const* table)
{
    std::size_t const open = text.find(kMacroOpen);
    if (open == UT_String::npos)
        return false;
    std::size_t const close = text.find(kMacroClose, open + 2);
    if (!(open < close && close < text.size()))
        return false;
    UT_String const name = text.substr(open + 2, close - open - 2);

    UT_String value = UT_LoadString(name, table);
    if (name == UT_String(kApplicationNameMacro))
    {
        UT_ConfigCore const* core = UT_Config<UT_ConfigCore>::GetInstance();
        value = core ? core->BuildProductNameText() : UT_String();
    }
    else if (value == name)
    {
        value = UT_LoadString(name, nullptr);
    }

    UT_String const macro = kMacroOpen + name + kMacroClose;
    UT_String expanded;
    std::size_t from = 0;
    for (std::size_t at = text.find(macro); at != UT_String::npos; at = text.find(macro, from))
    {
        expanded.append(text, from, at - from);
        expanded += value;
        from = at + macro.size();
    }
    expanded.append(text, from, UT_String::npos);
    text = std::move(expanded);
    return true;
}
