#include "WUI_Localizer.h"

#include "GUT_ConfigGUI.h"
#include "UT_Config.h"
#include "UT_LoadString.h"
#include "UT_SkinsManager.h"

#include <QFileInfo>

QString WUI_Localizer::GetString(QString const& text) const
{
    // Every "&" goes, an escaped "&&" included: the builder's widgets show no mnemonics.
    QString result = text;
    result.remove(QLatin1Char('&'), Qt::CaseSensitive);
    return result;
}

QString WUI_Localizer::GetResourcePath(QString const& name) const
{
    QString const path = UT_SkinsManager::GetInstance()->GetResource(name);
    QFileInfo const info(path);
    if (!path.isEmpty() && info.exists() && info.isFile())
        return path;
    return name;
}

QString WUI_Localizer::GetHelpString(QString const& id) const
{
    std::string const table = UT_Config<GUT_ConfigGUI>::GetConfig(GUT_ConfigGUI::HelpStringsTable).utf8();
    return UT_LoadString(UT_String(id), table.empty() ? nullptr : table.c_str()).ToQString();
}
