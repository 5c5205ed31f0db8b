#include "ZVSImportServices.h"

#include "AS_CellIterator.h"
#include "DS_ImportServices.h"
#include "IM_BmpVectorize.h"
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
    bool CanVectorize() const override { return true; }
    // A bitmap level's drawings are vectorised with texture.
    std::unique_ptr<BM_BmpVectorizeBase> LevelVectoriser(AS_CellIterator const& iterator,
                                                         CAnimationSetObj* project) override
    {
        return std::make_unique<IM_BmpVectorize>(iterator, project, BM_BmpVectorizeBase::eWithTexture, false);
    }
    void ImportVectorized(std::vector<PL_FileSpec> const& files, AS_CellIterator& iterator,
                          CAnimationSetObj* project, bool withTexture, UT_Progress* progress) override
    {
        IM_BmpVectorize vectoriser(iterator, project, files, BM_BmpVectorizeBase::kDefaultThreshold, 0,
                                   withTexture ? BM_BmpVectorizeBase::eWithTexture
                                               : BM_BmpVectorizeBase::eBlackAndWhite);
        vectoriser.VectorizeBmp(progress, false);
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
