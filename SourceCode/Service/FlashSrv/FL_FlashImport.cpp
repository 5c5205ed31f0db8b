#include "FL_FlashImport.h"

#include "CDopeSheetObj.h"
#include "CM_PaletteList.h"
#include "FL_FlashImportPalette.h"
#include "FL_ImportLevelDrawing.h"
#include "FL_ImportLevelSound.h"
#include "FL_ImportPeg.h"
#include "PL_FileSpec.h"
#include "SP_CameraFrame.h"
#include "UT_Progress.h"
#include "VL_View.h"
#include "flaMovie.h"

#include <QObject>
#include <QString>

#include <cmath>
#include <memory>

namespace
{
// The reader's progress (0 to 1) on the first 800 of the import's 1000 steps.
class ProgressAdapter : public flaMovie::Progress
{
public:
    explicit ProgressAdapter(UT_Progress* progress) : m_progress(progress) {}
    bool Step(float fraction) override
    {
        if (!m_progress)
            return true;
        float const position = std::max(0.0f, fraction * 800.0f);
        m_progress->SetPos(static_cast<unsigned int>(std::min(position, 800.0f)));
        m_progress->PeekAndPump();
        return !m_progress->Cancelled();
    }

private:
    UT_Progress* m_progress;
};

char const* UnsupportedLine(flaUnsupported::UnsupportedElement element)
{
    switch (element)
    {
    case flaUnsupported::kText:
        return "\t-Font(s) and related tags (SWF tags DefineText2, DefineEditText)";
    case flaUnsupported::kMorphShape:
        return "\t-Shape morphing (SWF tag DefineMorphShape)";
    case flaUnsupported::kDoAction:
        return "\t-Action tag (SWF tag DoAction)";
    case flaUnsupported::kButton:
        return "\t-Button(s) and related tags (SWF tags DefineButton, DefineButtonSound, DefineButtonCxform, "
               "DefineButton2)";
    case flaUnsupported::kClipDepth:
        return "\t-Clipping Layer (bit PlaceFlagHasClipDepth in tag PlaceObject2)";
    case flaUnsupported::kLosslessBitmap:
        return "\t-Lossless bitmap (SWF tag DefineBitsLossless2, DefineBitsLossless)";
    case flaUnsupported::kExportAssets:
        return "\t-(SWF tag ExportAssets)";
    case flaUnsupported::kImportAssets:
        return "\t-(SWF tag ImportAssets)";
    case flaUnsupported::kEnableDebugger:
        return "\t-(SWF tag EnableDebugger)";
    case flaUnsupported::kDoInitAction:
        return "\t-(SWF tag DoInitAction)";
    case flaUnsupported::kVideoStream:
        return "\t-(SWF tag DefineVideoStream)";
    case flaUnsupported::kVideoFrame:
        return "\t-(SWF tag VideoFrame)";
    case flaUnsupported::kEnableDebugger2:
        return "\t-(SWF tag EnableDebugger2)";
    case flaUnsupported::kScriptLimits:
        return "\t-(SWF tag ScriptLimits)";
    case flaUnsupported::kSetTabIndex:
        return "\t-(SWF tag SetTabIndex)";
    case flaUnsupported::kFileAttributes:
        return "\t-(SWF tag FileAttributes)";
    case flaUnsupported::kPlaceObject3:
        return "\t-(SWF tag PlaceObject3)";
    case flaUnsupported::kImportAssets2:
        return "\t-(SWF tag ImportAssets2)";
    case flaUnsupported::kFontAlignZones:
        return "\t-(SWF tag DefineFontAlignZones)";
    case flaUnsupported::kCSMTextSettings:
        return "\t-(SWF tag CMSTextSettings)";
    case flaUnsupported::kDefineFont3:
        return "\t-(SWF tag DefineFont3)";
    case flaUnsupported::kMetadata:
        return "\t-(SWF tag MetaData)";
    case flaUnsupported::kScalingGrid:
        return "\t-(SWF tag DefineScalingGrid)";
    case flaUnsupported::kDefineShape4:
        return "\t-(SWF tag DefineShape4)";
    case flaUnsupported::kMorphShape2:
        return "\t-(SWF tag DefineMorphShape2)";
    default:
        // Names, frame labels, freed characters and clip actions count for the header only.
        return nullptr;
    }
}
} // namespace

FL_FlashImport::FL_FlashImport(UT_String const& name, CDopeSheetObj& scene, UT_Progress* progress)
    : m_name(name), m_scene(scene), m_progress(progress)
{
    QString const text = name.ToQString();
    int const dot = static_cast<int>(text.lastIndexOf('.'));
    if (dot > 0 && text.mid(dot + 1).compare("swf", Qt::CaseInsensitive) == 0)
        m_name = UT_String(text.left(dot));
}

FL_FlashImport::~FL_FlashImport() = default;

flaMovie* FL_FlashImport::ReadMovie(PL_FileSpec const& file, char const* buffer, unsigned int length)
{
    if (m_progress)
    {
        m_progress->SetRange(0, 1000, 1);
        m_progress->PeekAndPump();
    }
    auto movie = std::make_unique<flaMovie>();
    ProgressAdapter adapter(m_progress);
    bool const read = buffer ? length <= 0x7FFFFFFFu &&
                                   movie->ReadMovieFromBuffer(reinterpret_cast<unsigned char const*>(buffer),
                                                              static_cast<int>(length), &adapter)
                             : movie->ReadMovieFromFile(file, &adapter);
    return read ? movie.release() : nullptr;
}

bool FL_FlashImport::IsProtected(flaMovie& movie) const
{
    return movie.m_protected;
}

float FL_FlashImport::ImportScale(double aspect, SP_CameraFrame const& frame)
{
    double const width = 2.0 * frame.halfWidth;
    if (std::isnan(aspect) || aspect > frame.Aspect())
        return static_cast<float>(width);
    return static_cast<float>(aspect * (width / frame.Aspect()));
}

UT_String FL_FlashImport::UnsupportedMessage(flaUnsupported const& unsupported, bool pegsFailed)
{
    QString const limit =
        QObject::tr("\nLimit exceeded: could not create all pegs required to import this movie correctly. "
                    "The movie will be imported only partially");
    if (unsupported.GetUnsupportedElementCount() == 0)
        return pegsFailed ? UT_String(limit.mid(1)) : UT_String();
    QString text = QObject::tr("The following features in the swf file are not supported:") + "\n" +
                   UnsupportedLines(unsupported).ToQString();
    if (pegsFailed)
        text += limit;
    return UT_String(text);
}

UT_String FL_FlashImport::UnsupportedLines(flaUnsupported const& unsupported)
{
    QString text;
    for (auto it = unsupported.GetUnsupportedElementBegin(); it != unsupported.GetUnsupportedElementEnd();
         ++it)
        if (char const* line = UnsupportedLine(*it))
            text += QObject::tr(line) + "\n";
    return UT_String(text);
}

bool FL_FlashImport::BuildLevels(flaMovie& movie, std::vector<DopeSheetLevelId>& levels,
                                 std::vector<CM_ColorId_t>& palettes, std::vector<CM_ColorId_t>& colours,
                                 UT_String& message)
{
    movie.buildBloatedFonts();
    CM_PaletteList* const paletteList = m_scene.GetPalList();
    std::unique_ptr<FL_FlashImportPalette> palette;
    if (paletteList)
        palette =
            std::make_unique<FL_FlashImportPalette>(movie, *paletteList, m_name, m_scene.GetDopeSheetId());
    // The movie lands in the frame of the scene's camera, where an export of the scene took it from.
    AS_DopeSheetLevelObj const* const camera =
        m_scene.GetCurrentCamera() ? m_scene.GetCurrentCamera() : m_scene.GetDefaultCamera();
    float const s = ImportScale(movie.GetAspect(), SP_CameraFrame::Of(camera, 0.0));
    VS_Matrix matrix = VS_Matrix::CreateIdentity();
    matrix.m[0] = s;
    matrix.m[5] = -s;
    matrix.m[10] = 0.0f;
    VS_Matrix const pegMatrix = matrix;
    // Without a palette list the scene cannot hold coloured drawings: only the sounds are imported.
    std::unique_ptr<FL_ImportLevelDrawing> drawings;
    if (palette)
        drawings = std::make_unique<FL_ImportLevelDrawing>(m_scene, m_name, movie, *palette, matrix);
    FL_ImportLevelSound sounds(m_scene, m_name, movie);
    int const n = movie.GetFrameCount();
    for (int i = 0; i < n; ++i)
    {
        FL_ValueCompactor compactor;
        flaFrame const& frame = *movie.GetFrame(i);
        if (drawings)
            drawings->ImportFrame(frame, static_cast<unsigned int>(i), static_cast<unsigned int>(n),
                                  compactor, pegMatrix, m_drawings);
        sounds.ImportFrame(frame, i > 0 ? movie.GetFrame(i - 1) : nullptr, static_cast<unsigned int>(i));
        compactor.Compact();
        if (m_progress)
        {
            m_progress->SetPos(
                static_cast<unsigned int>(static_cast<float>(i) / static_cast<float>(n) * 200.0f) + 800u);
            m_progress->PeekAndPump();
        }
    }
    bool pegsFailed = false;
    if (drawings)
    {
        pegsFailed = !drawings->UpdatePegs();
        pegsFailed = !drawings->UpdateColourTransforms() || pegsFailed;
    }
    if (palette)
        palette->FinalizeImport(palettes, colours);
    if (drawings)
        drawings->GetCreatedLevels(levels);
    sounds.GetCreatedLevels(levels);
    message = UnsupportedMessage(movie.GetUnsupported(), pegsFailed);
    return true;
}

bool FL_FlashImport::ImportFromBuffer(char const* data, unsigned int length)
{
    std::unique_ptr<flaMovie> movie(ReadMovie(PL_FileSpec(), data, length));
    if (!movie || IsProtected(*movie))
        return false;
    std::vector<DopeSheetLevelId> levels;
    std::vector<CM_ColorId_t> palettes;
    std::vector<CM_ColorId_t> colours;
    UT_String message;
    return BuildLevels(*movie, levels, palettes, colours, message);
}
