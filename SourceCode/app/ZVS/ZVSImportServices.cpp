#include "ZVSImportServices.h"

#include "DS_ImportServices.h"
#include "MMX_Util.h"

namespace
{

class MultimediaImportServices : public DS_ImportServices
{
public:
    bool CanImportSounds() const override { return true; }
    bool InitializeMultimedia() override { return MMX_Util::Initialize(); }
    bool SoundImportFilter(UT_String& filter) override
    {
        UT_String extension;
        return MMX_Util::MFCObtainDefaultExtensionAndFilterForImport(extension, filter);
    }
    bool MovieImportFilter(UT_String& filter) override
    {
        UT_String extension;
        return MMX_Util::GetMovieDefaultExtensionAndFilterForImport(extension, filter, false);
    }
};

} // namespace

void ZVSInstallImportServices()
{
    static MultimediaImportServices services;
    DS_ImportServices::Register(&services);
}
