#include "IM_ImportProvider.h"

#include "FL_FlashImport.h"
#include "FL_FlashImportCommand.h"
#include "IM_BmpVectorize.h"
#include "MMX_MovieClipImportCommand.h"
#include "MMX_Util.h"
#include "UT_Progress.h"
#include "UT_String.h"

#include <limits>

namespace
{

// The progress of an import its caller does not follow.
class QuietProgress : public UT_Progress
{
public:
    void SetRange(unsigned lower, unsigned upper, unsigned step) override
    {
        m_lower = lower;
        m_upper = upper;
        m_step = step;
    }
    unsigned GetLower() const override { return m_lower; }
    unsigned GetUpper() const override { return m_upper; }
    unsigned GetStep() const override { return m_step; }
    void NextStep() override { m_pos += m_step; }
    bool Cancelled() const override { return false; }
    void SetPos(unsigned pos) override { m_pos = pos; }
    unsigned GetPos() const override { return m_pos; }
    void PeekAndPump() override {}
    void SetMsg(UT_String const&) override {}
    void setCaption(UT_String const&) override {}
    void Show() override {}
    void Hide() override {}

private:
    unsigned m_lower = 0;
    unsigned m_upper = 0;
    unsigned m_step = 1;
    unsigned m_pos = 0;
};

} // namespace

void IM_ImportProvider::Install()
{
    static IM_ImportProvider provider;
    if (!_instance)
        _instance = &provider;
}

bool IM_ImportProvider::IsMovieFormatSupported(UT_String const& extension) const
{
    return MMX_Util::IsMovieFormatSupported(extension);
}

bool IM_ImportProvider::ImportFromBuffer(UT_String const& levelName, CDopeSheetObj& scene,
                                         UT_Progress* progress, unsigned char const* bytes, unsigned int size)
{
    if (!bytes || size == 0)
        return false;
    FL_FlashImport import(levelName, scene, progress);
    return import.ImportFromBuffer(reinterpret_cast<char const*>(bytes), size);
}

std::unique_ptr<UT_Command>
IM_ImportProvider::ExecuteFlashImportCommand(unsigned char const* bytes, unsigned int size,
                                             UT_String const& levelName, CDopeSheetObj& scene,
                                             CAnimationSetObj* project, UT_Progress* progress)
{
    if (!bytes || size == 0 || !project || size > static_cast<unsigned>(std::numeric_limits<int>::max()))
        return nullptr;
    QuietProgress quiet;
    FL_FlashImportCommand command(reinterpret_cast<char const*>(bytes), static_cast<int>(size), levelName,
                                  scene, *project, progress ? *progress : quiet);
    return std::unique_ptr<UT_Command>(command.Execute());
}

std::unique_ptr<UT_Command>
IM_ImportProvider::ExecuteMovieClipImportCmd(PL_FileSpec const& file, UT_String const& levelName,
                                             int frameRate, double opacity, CDopeSheetObj& scene,
                                             CAnimationSetObj* project, UT_Progress* progress)
{
    MMX_MovieClipImportCommand command(file, levelName, frameRate, opacity, scene, project, progress);
    return std::unique_ptr<UT_Command>(command.Execute());
}

SmPtr<BM_BmpVectorizeBase>
IM_ImportProvider::GetBitmapVectorizer(AS_CellIterator const& iterator, CAnimationSetObj* project,
                                       BM_BmpVectorizeBase::eVectorizationType type, bool option)
{
    return SmPtr<BM_BmpVectorizeBase>(new IM_BmpVectorize(iterator, project, type, option));
}
