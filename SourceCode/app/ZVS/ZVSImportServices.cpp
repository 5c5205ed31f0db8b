#include "ZVSImportServices.h"

#include "AS_CellIterator.h"
#include "DS_ImportServices.h"
#include "IMA_Filters.h"
#include "IM_BmpVectorize.h"
#include "MMX_ImportOptionDlg.h"
#include "UT_ImageServices.h"
#include "UT_Rect.h"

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

// The exposure sheet's keying of imported pictures, on the capture filters.
class CaptureKeyingFilter : public UT_KeyingFilter
{
public:
    void FilterKeying(int colorSpace, QColor const& key, int minimum, int maximum, int effect,
                      double intensity, bool matte, bool hideBackground, QImage const& in, QImage& out,
                      QImage const& background, bool lumaCorrection, UT_Progress* progress) override
    {
        IMA_Filters::filterKeying(static_cast<IMA_Filters::t_ColorSpace>(colorSpace), key, minimum, maximum,
                                  static_cast<IMA_Filters::t_EffectFilter>(effect), intensity, matte,
                                  hideBackground, in, out, background, lumaCorrection, progress);
    }
    QImage CreateDamier(int width, int height) override { return IMA_Filters::CreateDamier(width, height); }
};

// The exposure sheet's import-and-vectorise dialog and scans, on the import services' vectoriser.
class ImportBitmapVectorizerProvider : public UT_BitmapVectorizerProvider
{
public:
    std::unique_ptr<BM_BmpVectorizeBase> CreateForFiles(AS_CellIterator const& iterator,
                                                        CAnimationSetObj* project,
                                                        std::vector<PL_FileSpec> const& files,
                                                        unsigned char threshold, unsigned int filter,
                                                        BM_BmpVectorizeBase::eVectorizationType type) override
    {
        return std::make_unique<IM_BmpVectorize>(iterator, project, files, threshold, filter, type);
    }
    // The caller keeps the bitmaps for as long as the vectoriser lives.
    std::unique_ptr<BM_BmpVectorizeBase>
    CreateForBitmaps(AS_CellIterator const& iterator, CAnimationSetObj* project,
                     std::vector<BM_Bitmap const*> const& bitmaps, unsigned char threshold,
                     unsigned int filter, BM_BmpVectorizeBase::eVectorizationType type) override
    {
        std::vector<BM_Bitmap*> list;
        for (BM_Bitmap const* bitmap : bitmaps)
            list.push_back(const_cast<BM_Bitmap*>(bitmap));
        return std::make_unique<IM_BmpVectorize>(iterator, project, list, threshold, filter, type);
    }
    QPixmap GetPreview(AS_CellIterator const& iterator, CAnimationSetObj* project, BM_Bitmap const& bitmap,
                       QRect const& area, unsigned char threshold, unsigned int filter, bool withTexture,
                       UT_Progress* progress) override
    {
        IM_BmpVectorize vectoriser(iterator, project);
        vectoriser.Init(&bitmap);
        QPixmap pixmap;
        vectoriser.GetPreview(
            pixmap, UT_Rect(area.left(), area.top(), area.left() + area.width(), area.top() + area.height()),
            threshold, filter,
            withTexture ? BM_BmpVectorizeBase::eWithTexture : BM_BmpVectorizeBase::eBlackAndWhite, progress);
        return pixmap;
    }
};

} // namespace

void ZVSInstallImportServices()
{
    static MultimediaImportServices services;
    DS_ImportServices::Register(&services);
    static CaptureKeyingFilter keying;
    UT_KeyingFilter::_instance = &keying;
    static ImportBitmapVectorizerProvider vectorizer;
    UT_BitmapVectorizerProvider::_instance = &vectorizer;
    // Files dropped from the system ask how they are imported; the drop enables the groups it needs.
    UT_ImportOptionDlg::SetMaker([] { return std::make_unique<MMX_ImportOptionDlg>(0, nullptr); });
}
