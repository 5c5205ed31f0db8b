#include "IM_IllustratorAi.h"

#include "AS_DopeSheetDrawingObj.h"
#include "CAnimationSetObj.h"
#include "CDopeSheetObj.h"
#include "CGraphicOps.h"
#include "CM_PaletteList.h"
#include "DC_CellCommands.h"
#include "DC_DrawingCommands.h"
#include "DD_DropMode.h"
#include "GR_Color.h"
#include "GR_DrawingAccess.h"
#include "GR_Layer.h"
#include "GR_Matrix2x3.h"
#include "GR_StrokeData.h"
#include "GR_VectorDrawingObj.h"
#include "IM_AiReader.h"
#include "IM_DrawingFactoryImpl.h"
#include "IM_FileToken.h"
#include "IM_FrameworkImpl.h"
#include "IM_MessageHandlerImpl.h"
#include "IM_PaletteManagerImpl.h"
#include "SDK_Importers.h"
#include "UT_FormatMessage.h"
#include "UT_MessageHandler.h"
#include "UT_Progress.h"
#include "UT_Translate.h"
#include "UT_UndoRedoManager.h"

#include <QByteArray>
#include <QString>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <numbers>

IM_IllustratorAi* IM_IllustratorAi::g_pIMAiObj = nullptr;
char IM_IllustratorAi::g_cEOLtoken = '\n';

namespace
{

UT_String Tr(char const* text)
{
    return UT_Translate(UT_String(text));
}

FILE* OpenFile(PL_FileSpec const& file, char const* mode)
{
    QByteArray const path = file.GetFilePath().ToQString().toLocal8Bit();
    return path.isEmpty() ? nullptr : std::fopen(path.constData(), mode);
}

long long FileSize(FILE* stream)
{
    if (!stream || fseeko(stream, 0, SEEK_END) != 0)
        return 0;
    long long const size = static_cast<long long>(ftello(stream));
    std::rewind(stream);
    return size < 0 ? 0 : size;
}

void MoveOneFrameDown(AS_CellIterator& position)
{
    int const frame = position.GetCurrentFrame() + 1;
    AS_COVisIdx const index = position.GetCurrentPos().m_idx;
    position.SetSelection(frame, index, frame, index);
    position.SetCurrentPos(frame, index);
}

// The palette list the drawings of the position's scene resolve their colours in.
CDopeSheetObj* SceneOf(CAnimationSetObj* project, AS_CellIterator const& position)
{
    if (position.GetDopeSheet())
        return position.GetDopeSheet();
    return project ? project->GetCurrentDopeSheet() : nullptr;
}

// Whether the closed polygon of the path's points turns clockwise (y up), or encloses no area.
bool ClockwiseOrFlat(GR_BezierPath2d const& path)
{
    unsigned const count = path.GetNumPoints();
    double twiceArea = 0.0;
    for (unsigned i = 0; i < count; ++i)
    {
        GR_Point2d const a = path.GetPoint(i);
        GR_Point2d const b = path.GetPoint((i + 1) % count);
        twiceArea += a.x * b.y - b.x * a.y;
    }
    return twiceArea <= 0.0;
}

} // namespace

IM_IllustratorAi::IM_IllustratorAi(AS_CellIterator const& position, std::vector<PL_FileSpec> const& files,
                                   CAnimationSetObj* project)
    : m_lineStyle(GR_LineStyle::NoLine, CM_ColorId_t(0), 1.0f, true), m_undoLabel(Tr("Illustrator Import")),
      m_position(position)
{
    if (!project)
    {
        m_ready = false;
        return;
    }
    m_project = project;
    m_undoManager = project->GetUndoRedoManager();
    m_paletteList = project->GetCurrentPaletteList();
    m_files = files;
    m_lineStyle.SetLineType(GR_LineStyle::Thick);
    if (m_paletteList)
        m_palette =
            std::make_unique<IM_ColorPalette>(Tr("Illustrator"), m_paletteList, m_undoManager, nullptr);
    if (!m_palette || !m_palette->GetPalette())
        m_ready = false;
    m_currentPath.Clear();
}

IM_IllustratorAi::~IM_IllustratorAi()
{
    m_palette.reset();
    cleanUp();
    if (g_pIMAiObj == this)
        g_pIMAiObj = nullptr;
}

void IM_IllustratorAi::cleanUp()
{
    for (PathRecord& record : m_records)
    {
        delete record.strokeData;
        delete record.closingStroke;
    }
    m_records.clear();
    m_currentPath.Clear();
    if (m_openFile)
    {
        std::fclose(m_openFile);
        m_openFile = nullptr;
    }
}

void IM_IllustratorAi::Warn(char const* format)
{
    UT_WarningMessage(UT_FormatMessage(Tr(format), m_currentFile.GetName(true)));
}

void IM_IllustratorAi::AddErrorMsg(UT_String const& text)
{
    if (std::find(m_messages.begin(), m_messages.end(), text) == m_messages.end())
        m_messages.push_back(text);
}

bool IM_IllustratorAi::IsPdfFile()
{
    FILE* stream = OpenFile(m_currentFile, "rb");
    if (!stream)
        return false;
    std::string line;
    {
        IM_FileToken reader(stream);
        long long const start = 0;
        long long next = 0;
        reader.GetLine(&start, line, &next);
    }
    std::fclose(stream);
    return line.find("%PDF") != std::string::npos;
}

bool IM_IllustratorAi::ReadHeaderTokens(eFileType& type)
{
    type = eNotRecognised;
    if (!m_openFile)
        return false;
    IM_FileToken reader(m_openFile);
    long long const start = 0;
    long long next = 0;
    std::string line;
    reader.GetLine(&start, line, &next);
    if (line.find("%!PS-Adobe") == std::string::npos)
    {
        Warn("The file %S is not an Illustrator file: it does not begin as PostScript does.\n[E1222]");
        return false;
    }
    long long creator = 0;
    if (!reader.GetTokenPosition("%%Creator:", &creator, &start))
    {
        Warn("The file %S is not an Illustrator file: it does not name the program that wrote it. Only the "
             "PostScript "
             "that Adobe Illustrator or FreeHand saves can be read, not PostScript or EPS from other "
             "programs.\n[E1223]");
        return false;
    }
    reader.GetLine(&creator, line, &next);
    if (line.find("Illustrator") != std::string::npos)
        type = eIllustrator;
    else if (line.find("FreeHand") != std::string::npos)
        type = eFreeHand;
    else
    {
        Warn("The file %S is not an Illustrator or Freehand file: only the PostScript that Adobe Illustrator "
             "or "
             "FreeHand saves can be read, not PostScript or EPS from other programs.\n[E1224]");
        return false;
    }
    if (type == eFreeHand)
        return true;
    float version = 0.0f;
    if (!IM_FileToken::GetFloatFromString(line, 1, &version, '(', ')'))
    {
        Warn("Could not read Illustrator version for file %1$S.\n[E1225]");
        return false;
    }
    if (version < m_minVersion || version > m_maxVersion)
    {
        UT_WarningMessage(Tr("Illustrator"));
        return false;
    }
    return true;
}

// ---------------------------------------------------------------- what the reader hands over

void IM_IllustratorAi::SetColor(eColorStyle style, IM_CMYK const* cmyk, CM_Rgba const* rgba)
{
    if (!m_palette || !cmyk)
        return;
    if (!m_palette->IsInMap(cmyk))
        m_palette->InsertIntoMapAndPalette(UT_String(), cmyk, rgba);
    UT_SharedPtr<GR_Color> const reference = m_palette->GetSmartPtrFromMap(cmyk);
    if (style == eStrokeColor)
        SetStrokeColor(reference);
    else if (style == eFillColor)
        m_fillColor = reference;
}

void IM_IllustratorAi::SetColor(eColorStyle style, CM_Rgba const* rgba)
{
    if (!m_palette || !rgba)
        return;
    if (!m_palette->IsInMap(rgba))
        m_palette->InsertIntoMapAndPalette(UT_String(), nullptr, rgba);
    UT_SharedPtr<GR_Color> const reference = m_palette->GetSmartPtrFromMap(rgba);
    if (style == eStrokeColor)
        SetStrokeColor(reference);
    else if (style == eFillColor)
        m_fillColor = reference;
}

void IM_IllustratorAi::SetStrokeColor(UT_SharedPtr<GR_Color> colour)
{
    if (colour)
        m_lineStyle.SetColorID(colour->GetColorID());
}

void IM_IllustratorAi::InsertPointIntoPath(double x, double y, bool onCurve)
{
    m_currentPath.Append(GR_Point2d((x - m_originX) * m_scale.x, (y - m_originY) * m_scale.y), onCurve);
}

void IM_IllustratorAi::RepeatPointOnPath(bool onCurve)
{
    unsigned const count = m_currentPath.GetNumPoints();
    if (count > 0)
        m_currentPath.Append(m_currentPath.GetPoint(count - 1), onCurve);
}

void IM_IllustratorAi::AddCurveToList(bool fill, bool)
{
    if (m_currentPath.GetNumPoints() == 0)
        return;
    // The drawing fills the region on a stroke's first side, which is the region a path encloses only when it
    // runs clockwise; files draw their paths either way round, so the fill goes on the side that faces the
    // enclosed area.
    GR_StrokeData::StrokeSide const inside =
        ClockwiseOrFlat(m_currentPath) ? GR_StrokeData::FirstSide : GR_StrokeData::SecondSide;
    GR_StrokeData::StrokeSide const outside =
        inside == GR_StrokeData::FirstSide ? GR_StrokeData::SecondSide : GR_StrokeData::FirstSide;
    PathRecord record;
    record.strokeData = new GR_StrokeData();
    record.strokeData->SetPath(m_currentPath);
    record.strokeData->SetLineStyle(m_lineStyle);
    record.strokeData->SetColor(inside, fill ? m_fillColor : UT_SharedPtr<GR_Color>());
    record.strokeData->SetColor(outside, UT_SharedPtr<GR_Color>());
    record.compound = m_compound;
    GR_Point2d const from = m_currentPath.GetFromPoint();
    GR_Point2d const to = m_currentPath.GetToPoint();
    if (from.x != to.x || from.y != to.y)
    {
        GR_BezierPath2d closing;
        closing.Append(to, true);
        closing.Append(from, true);
        record.closingStroke = new GR_StrokeData();
        record.closingStroke->SetPath(closing);
        record.closingStroke->SetLineStyle(GR_LineStyle(GR_LineStyle::NoLine, CM_ColorId_t(0), 1.0f, true));
        record.closingStroke->SetColor(inside, fill ? m_fillColor : UT_SharedPtr<GR_Color>());
        record.closingStroke->SetColor(outside, UT_SharedPtr<GR_Color>());
    }
    m_records.push_back(record);
}

void IM_IllustratorAi::ProcessGradient(std::string name, float x0, float y0, float angle, float length,
                                       GR_Vector2d const& ab, GR_Vector2d const& cd, GR_Point2d const& t)
{
    if (!m_palette)
        return;
    double const theta = double(angle) * std::numbers::pi / 180.0;
    GR_Point2d const start(x0, y0);
    GR_Point2d const end(x0 + double(length) * std::cos(theta), y0 + double(length) * std::sin(theta));
    UT_String const key(QString::fromLatin1(name.data(), static_cast<int>(name.size())));
    if (!m_palette->IsGradientInMap(key) && !ExtractGradientInfo(key))
        return;
    GR_Matrix2x3 const placement =
        GR_Color::CalculateMatrixFrom2Point(start, end) *
        GR_Matrix2x3::CreateTranslate(GR_Vector2d(-double(x0), -double(y0))) *
        GR_Matrix2x3(GR_Vector2d(ab.x, -ab.y), GR_Vector2d(-cd.x, cd.y), GR_Point2d(t.x + x0, y0 - t.y)) *
        GR_Matrix2x3::CreateScale(m_scale) *
        GR_Matrix2x3::CreateTranslate(GR_Vector2d(-m_originX * m_scale.x, -m_originY * m_scale.y));
    UT_SharedPtr<GR_Color> colour;
    if (m_palette->InsertGradientIntoPalette(placement, key, colour))
        m_fillColor = colour;
}

int IM_IllustratorAi::GetColorStyleFromString(std::string const& line)
{
    // The integer after the fourth blank from the end of the line.
    int blanks = 0;
    for (std::string::size_type i = line.size(); i-- > 0;)
        if (line[i] == ' ' && ++blanks == 4)
        {
            // As atoi reads it, but a value no int holds is no style.
            errno = 0;
            long const value = std::strtol(line.c_str() + i + 1, nullptr, 10);
            if (errno == ERANGE || value < std::numeric_limits<int>::min() ||
                value > std::numeric_limits<int>::max())
                return -1;
            return static_cast<int>(value);
        }
    return -1;
}

bool IM_IllustratorAi::ExtractGradientInfo(UT_String name)
{
    if (!m_openFile || name.empty() || m_currentFile.GetFilePath().empty() || !m_palette)
        return false;
    IM_FileToken reader(m_openFile);
    QByteArray const bytes = name.ToQString().toLatin1();
    std::string const tag = "%AI5_BeginGradient: " + std::string(bytes.constData(), size_t(bytes.size()));
    long long const origin = 0;
    long long found = 0;
    if (!reader.GetTokenPosition(tag, &found, &origin))
        return false;
    std::string line;
    long long next = 0;
    reader.GetLine(&found, line, &next);
    long long const definition = next;
    reader.GetLine(&definition, line, &next);
    float header[2] = {0.0f, 0.0f};
    if (!IM_FileToken::GetFloatFromString(line, 2, header, '(', ')'))
        return false;
    auto container = std::make_unique<IM_GradientContainer>();
    container->m_colorType = header[0] == 0.0f ? CM_Color::eLinearGradient : CM_Color::eRadialGradient;
    long long count = 0;
    if (!IM_AiReader::ToInteger(header[1], count))
        return false;
    long long stops = 0;
    bool failed = false;
    long long position = definition;
    while (stops < count && !failed)
    {
        reader.GetLine(&position, line, &next);
        if (next <= position)
        {
            failed = true;
            break;
        }
        position = next;
        if (line.find("Bs") != std::string::npos)
        {
            int const style = GetColorStyleFromString(line);
            float values[10] = {};
            CM_Rgba colour(0, 0, 0, 255);
            double ramp = 0.0;
            // A stop's numbers are inks and a ramp position: one that no page holds refuses the definition.
            bool inRange = true;
            auto ink = [&inRange](double v)
            {
                long long integer = 0;
                if (!IM_AiReader::IsPageNumber(v) || !IM_AiReader::ToInteger(v * 255.0, integer) ||
                    integer < std::numeric_limits<int>::min() || integer > std::numeric_limits<int>::max())
                {
                    inRange = false;
                    return static_cast<unsigned char>(0);
                }
                return static_cast<unsigned char>(integer & 0xFF);
            };
            if (style == 0 && IM_FileToken::GetFloatFromString(line, 4, values, '(', ')'))
            {
                colour = IM_CMYK(0, 0, 0, ink(1.0 - double(values[0]))).CmykToRgba();
                ramp = values[3];
            }
            else if (style == 1 && IM_FileToken::GetFloatFromString(line, 7, values, '(', ')'))
            {
                colour = IM_CMYK(ink(values[0]), ink(values[1]), ink(values[2]), ink(values[3])).CmykToRgba();
                ramp = values[6];
            }
            else if (style == 2 && IM_FileToken::GetFloatFromString(line, 10, values, '(', ')'))
            {
                colour = CM_Rgba(ink(values[4]), ink(values[5]), ink(values[6]), 255);
                ramp = values[9];
            }
            else
            {
                failed = true;
                break;
            }
            if (!inRange || !IM_AiReader::IsPageNumber(ramp))
            {
                failed = true;
                break;
            }
            container->m_markers.push_back(new CM_GradientData(ramp / 100.0, colour));
            ++stops;
        }
        else if (line.find("%AI5_EndGradient") != std::string::npos)
            ++stops;
    }
    if (failed || stops < count)
        return false;
    m_palette->InsertIntoGradMap(name, container.release());
    return true;
}

// ---------------------------------------------------------------- the drawing

GR_DrawingObj* IM_IllustratorAi::InsertIntoDrawing(AS_CellIterator& position)
{
    auto drawing = std::make_unique<GR_VectorDrawingObj>();
    auto ops = std::make_unique<CGraphicOps>();
    CDopeSheetObj* scene = SceneOf(m_project, position);
    ops->AttachPalettes(m_paletteList, scene ? scene->GetDopeSheetId() : AS_DopeSheetId());
    GR_DrawingAccess access(ops.get());
    access.SetCurrentDrawing(drawing.get());
    access.BeginOperations(static_cast<GR_DrawingAccess::FillType>(1));
    GR_Layer* layer = nullptr;
    bool first = true;
    for (PathRecord const& record : m_records)
    {
        if (!record.compound || first || !layer)
            layer = access.CreateLayerAbove(GR_Layer::eIllustratorImportLayer, nullptr);
        first = false;
        if (!layer)
            continue;
        access.Insert(*record.strokeData, layer);
        if (record.closingStroke)
            access.Insert(*record.closingStroke, layer);
    }
    access.EndOperations(true);
    access.SetCurrentDrawing(nullptr);
    return drawing.release();
}

void IM_IllustratorAi::InsertIntoCell(AS_CellIterator& position)
{
    IM_DrawingFactoryImpl::InsertDrawingIntoCell(
        m_project, position, static_cast<GR_VectorDrawingObj*>(InsertIntoDrawing(position)), m_undoLabel);
}

// ---------------------------------------------------------------- the run

int IM_IllustratorAi::ParseBody(FILE* stream, long long bodyBytes)
{
    return IM_AiReader::Parse(stream, this, bodyBytes);
}

bool IM_IllustratorAi::ImportPdf(UT_Progress* progress, bool keepLayers, int& count)
{
    IM_FrameworkImpl* framework = IM_FrameworkImpl::GetInstance();
    SDK_DrawingImporter* importer = framework->GetDrawingImporterFor(m_currentFile);
    if (!importer)
        return false;
    IM_CancellationAdapter adapter(importer, progress);
    framework->SetCurrentProject(m_project);
    IM_DrawingFactoryImpl factory(keepLayers, progress);
    SDK_FileSpec spec;
    if (IM_MakeFileSpec(m_currentFile.GetFilePath(), spec) && importer->Import(spec, factory) >= 0)
        ++count;
    if (!factory.GetPageLists().empty())
    {
        IM_DrawingFactoryImpl::InsertDrawings(m_project, m_position, factory.GetPageLists());
    }
    if (IM_PaletteManagerImpl* palettes = framework->GetPaletteManagerImpl())
        palettes->ResetUndoRedo();
    return true;
}

int IM_IllustratorAi::Import(bool useUndoMark, UT_Progress* progress, bool keepLayers)
{
    int count = 0;
    bool announced = false;
    if (!m_ready)
        return 0;
    if (useUndoMark && m_undoManager)
        m_undoManager->OpenUndoMark();
    auto plainStep = [progress]()
    {
        if (progress)
            progress->NextStep();
    };
    for (PL_FileSpec const& file : m_files)
    {
        m_currentFile = file;
        if (IsPdfFile())
        {
            ImportPdf(progress, keepLayers, count);
            if (progress)
            {
                progress->NextStep();
                if (progress->Cancelled())
                    break;
            }
            continue;
        }
        cleanUp();
        m_openFile = OpenFile(file, "rb");
        if (!m_openFile)
        {
            plainStep();
            continue;
        }
        eFileType type = eNotRecognised;
        if (!ReadHeaderTokens(type))
        {
            plainStep();
            continue;
        }
        m_tokenReader = std::make_unique<IM_FileToken>(m_openFile);
        long long const origin = 0;
        long long setup = 0;
        if (!m_tokenReader->GetTokenPosition("%%EndSetup", &setup, &origin))
        {
            UT_WarningMessage(Tr("Error"));
            plainStep();
            continue;
        }
        long long start = setup;
        if (type == eIllustrator && !m_tokenReader->GetTokenPosition("%AI5_BeginLayer", &start, &setup))
        {
            UT_WarningMessage(Tr("Error"));
            plainStep();
            continue;
        }
        FILE* input = OpenFile(file, "r");
        if (!input)
        {
            Warn("Error Could Not Open File: %1$S.\n[E1220]");
            plainStep();
            continue;
        }
        long long const size = FileSize(input);
        if (fseeko(input, static_cast<off_t>(start), SEEK_SET) != 0)
        {
            std::fclose(input);
            Warn("Error Could Not Read File: %S.\n[E1221]");
            plainStep();
            continue;
        }
        int const result = IM_AiReader::Parse(input, this, size - start);
        std::fclose(input);
        if (result == IM_AiReader::eSyntaxError)
            UT_WarningMessage(Tr("Illustrator"));
        else
        {
            if (!announced && m_palette && m_palette->UpdatePaletteList())
            {
                m_palette->AddUndoCommand(nullptr);
                announced = true;
            }
            InsertIntoCell(m_position);
            MoveOneFrameDown(m_position);
            ++count;
            if (!m_messages.empty())
            {
                UT_String text = Tr("Illustrator");
                for (UT_String const& message : m_messages)
                    text += UT_String("- ") + message + UT_String(QString(QChar(13)));
                UT_MessageBox(1, Tr("Error"), text);
            }
        }
        if (progress)
        {
            progress->NextStep();
            if (progress->Cancelled())
                break;
        }
    }
    m_tokenReader.reset();
    if (count == 0)
    {
        if (m_palette)
            m_palette->DeletePalette();
        if (useUndoMark && m_undoManager)
            m_undoManager->CancelUndoMark();
    }
    else if (useUndoMark && m_undoManager)
        m_undoManager->CloseUndoMark(m_undoLabel, nullptr);
    return count;
}
