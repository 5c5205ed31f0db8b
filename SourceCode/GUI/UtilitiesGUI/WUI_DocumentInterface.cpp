#include "WUI_DocumentInterface.h"

#include "PL_FileSpec.h"

WUI_DocumentInterface::WUI_DocumentInterface(QObject* parent) : QObject(parent) {}

WUI_DocumentInterface::~WUI_DocumentInterface() = default;

bool WUI_DocumentInterface::ItIsConsumerProductProjectFile(PL_FileSpec const& file)
{
    static char const* const kExtensions[] = {"drv1", "drv2", "drv3", "kxp", "kxa", "plp"};
    QString const extension = file.GetExtension().ToQString();
    if (extension.isEmpty())
        return false;
    for (char const* known : kExtensions)
        if (extension.compare(QLatin1String(known), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

bool WUI_DocumentInterface::save()
{
    return true;
}

void WUI_DocumentInterface::updateSave(GUT_CmdUI*) const {}

bool WUI_DocumentInterface::saveAs()
{
    return false;
}

void WUI_DocumentInterface::undo() {}

void WUI_DocumentInterface::updateUndo(GUT_CmdUI*) const {}

void WUI_DocumentInterface::redo() {}

void WUI_DocumentInterface::updateRedo(GUT_CmdUI*) const {}
