#include "ZVSImportServices.h"

#include "DS_ImportServices.h"
#include "MMX_ImportOptionDlg.h"

#include "MMX_Util.h"
#include "UT_TWAIN.h"

#include <memory>

namespace
{

class MultimediaImportServices : public DS_ImportServices
{
public:
    bool CanImportSounds() const override { return true; }
    bool CanImportMovies() const override { return true; }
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
    // The movie group of the import options: the opacity of the frames.
    bool AskMovieOptions(QWidget* parent, float& alphaScale) override
    {
        MMX_ImportOptionDlg dialog(UT_ImportOptionDlg::eMovieOptions, parent);
        if (!dialog.ExecOverriden())
            return false;
        alphaScale = dialog.GetAlphaScale();
        return true;
    }
    bool CanScan() const override { return true; }
    bool Scan(UT_TWAINListener& listener) override
    {
        std::unique_ptr<UT_TWAIN> const client = UT_TWAIN::CreateInstance();
        if (!client || client->openDS() != 0)
            return false;
        bool const scanned = client->enableDS(&listener) == 0;
        client->closeCurrentState();
        return scanned;
    }
};

} // namespace

void ZVSInstallImportServices()
{
    static MultimediaImportServices services;
    DS_ImportServices::Register(&services);
    // Files dropped from the system ask how they are imported; the drop enables the groups it needs.
    UT_ImportOptionDlg::SetMaker([] { return std::make_unique<MMX_ImportOptionDlg>(0, nullptr); });
}
