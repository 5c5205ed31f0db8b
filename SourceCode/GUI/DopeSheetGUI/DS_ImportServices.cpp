#include "DS_ImportServices.h"

#include "GUT_FileDialog.h"

namespace
{
DS_ImportServices* g_registered = nullptr;
} // namespace

DS_ImportServices::~DS_ImportServices()
{
    if (g_registered == this)
        g_registered = nullptr;
}

DS_ImportServices& DS_ImportServices::GetInstance()
{
    static DS_ImportServices own;
    return g_registered ? *g_registered : own;
}

void DS_ImportServices::Register(DS_ImportServices* services)
{
    g_registered = services;
}

std::vector<PL_FileSpec> DS_ImportServices::ChooseFiles(bool multiple, PL_FileSpec::SpecialFolderType folder,
                                                        UT_String const& filter, QWidget* parent,
                                                        char const* key, UT_String const& caption)
{
    PL_FileSpec start;
    start.IFileSpec(folder);
    return GUT_FileDialog::GetOpenFileName(multiple, start, filter, parent, key, caption);
}
