#include "RM_IconResource.h"

#include "RM_RenderResource.h"

#include <QPixmap>

UT_String RM_IconResource::VariantName(UT_String const& name, char const* suffix)
{
    QString text = name.ToQString();
    int const dot = text.lastIndexOf(QLatin1Char('.'));
    text.insert(dot < 0 ? text.size() : dot, QString::fromLatin1(suffix));
    return UT_String(text);
}

void RM_IconResource::AddToIconSet_priv(QIcon& icon, UT_String const& name, QIcon::Mode mode,
                                        QIcon::State state)
{
    QImage const image = RM_RenderResource::RM_LoadImage(name);
    if (!image.isNull())
        icon.addPixmap(QPixmap::fromImage(image), mode, state);
}

QIcon RM_IconResource::RM_LoadIconSet(UT_String const& name)
{
    QIcon icon;
    // One file serves a look's checked and unchecked states: it is read once and both share its pixels.
    auto addBothStates = [&icon](UT_String const& file, QIcon::Mode mode)
    {
        QImage const image = RM_RenderResource::RM_LoadImage(file);
        if (image.isNull())
            return;
        QPixmap const pixmap = QPixmap::fromImage(image);
        icon.addPixmap(pixmap, mode, QIcon::On);
        icon.addPixmap(pixmap, mode, QIcon::Off);
    };
    addBothStates(name, QIcon::Normal);
    addBothStates(VariantName(name, "_hover"), QIcon::Active);
    addBothStates(VariantName(name, "_disabled"), QIcon::Disabled);
    return icon;
}

QIcon RM_IconResource::RM_LoadToggleIconSet(UT_String const& name)
{
    QIcon icon;
    AddToIconSet_priv(icon, name, QIcon::Normal, QIcon::On);
    AddToIconSet_priv(icon, VariantName(name, "_off"), QIcon::Normal, QIcon::Off);
    AddToIconSet_priv(icon, VariantName(name, "_hover_on"), QIcon::Active, QIcon::On);
    AddToIconSet_priv(icon, VariantName(name, "_hover_off"), QIcon::Active, QIcon::Off);
    AddToIconSet_priv(icon, VariantName(name, "_disabled_on"), QIcon::Disabled, QIcon::On);
    AddToIconSet_priv(icon, VariantName(name, "_disabled_off"), QIcon::Disabled, QIcon::Off);
    return icon;
}

QIcon RM_IconResource::RM_LoadToggleIconSet(UT_String const& offName, UT_String const& onName)
{
    QIcon icon;
    AddToIconSet_priv(icon, onName, QIcon::Normal, QIcon::On);
    AddToIconSet_priv(icon, offName, QIcon::Normal, QIcon::Off);
    AddToIconSet_priv(icon, VariantName(onName, "_hover"), QIcon::Active, QIcon::On);
    AddToIconSet_priv(icon, VariantName(offName, "_hover"), QIcon::Active, QIcon::Off);
    AddToIconSet_priv(icon, VariantName(onName, "_disabled"), QIcon::Disabled, QIcon::On);
    AddToIconSet_priv(icon, VariantName(offName, "_disabled"), QIcon::Disabled, QIcon::Off);
    return icon;
}

QIcon RM_IconResource::RM_LoadFadeWhiteIconSet(UT_String const& name, unsigned int const&)
{
    return RM_LoadIconSet(name);
}

QIcon RM_IconResource::RM_LoadFadeToggleWhiteIconSet(UT_String const& name, unsigned int const&)
{
    return RM_LoadToggleIconSet(name);
}

QIcon RM_IconResource::RM_LoadFadeToggleWhiteIconSet(UT_String const& offName, UT_String const& onName,
                                                     unsigned int const&)
{
    return RM_LoadToggleIconSet(offName, onName);
}

QCursor RM_IconResource::RM_LoadCursor(UT_String const& name, int hotX, int hotY)
{
    QPixmap const pixmap = RM_RenderResource::RM_LoadPixmap(UT_String("cursors/macos/") + name);
    return QCursor(pixmap, hotX, hotY);
}
