#pragma once
// The XML widget builder's texts, resource files and help texts for this program: display texts lose their
// mnemonic marks, resources come from the current skin, help texts from the help string table.
#include "FAN_Localizer.h"

class WUI_Localizer : public FAN_Localizer
{
public:
    ~WUI_Localizer() override = default;
    QString GetString(QString const& text) const override;
    QString GetResourcePath(QString const& name) const override;
    QString GetHelpString(QString const& id) const override;
};
