#pragma once
// Where the XML builder gets its display texts, resource file paths and help texts. The program registers its
// own; the default hands every text back unchanged (a null text stays null, which the builders use to tell
// whether an attribute is present).
#include <QString>

class FAN_Localizer
{
public:
    virtual ~FAN_Localizer() = default;
    virtual QString GetString(const QString& text) const { return text; }
    virtual QString GetResourcePath(const QString& name) const { return name; }
    virtual QString GetHelpString(const QString& id) const { return id; }

    // Takes ownership of `localizer`, deleting the one registered before.
    static void Register(FAN_Localizer* localizer);
    // The current localizer; a default one is made on first need.
    static FAN_Localizer* Instance();

private:
    static FAN_Localizer* _instance;
};
