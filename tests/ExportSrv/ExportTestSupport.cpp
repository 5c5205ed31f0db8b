#include "ExportTestSupport.h"

#include "AS_BitmapLevelObj.h"
#include "AS_DopeSheetDrawingObj.h"
#include "BM_PixelMap.h"
#include "BM_ZVTBitmap.h"
#include "CDopeSheetObj.h"
#include "DC_LevelCreation.h"
#include "GR_BitmapDrawingObj.h"
#include "UserSettings.h"

#include <QProcess>

namespace export_test
{

Rgb ColourOf(int frame)
{
    return {10 + 4 * frame, 250 - 5 * frame, (37 * frame) % 256};
}

AS_BitmapLevelObj* AddColourLevel(CDopeSheetObj& scene, int frames, int width, int height)
{
    std::vector<DopeSheetLevelId> ids;
    std::vector<AS_CommonLevelId> shared;
    auto* level = dynamic_cast<AS_BitmapLevelObj*>(
        DC_CreateLevel(&scene, 1, UT_String("Colours"),
                       AS_DopeSheetLevelType(AS_DopeSheetLevelType::eBitmapDrawing), frames, ids, shared));
    if (!level)
        return nullptr;
    level->CreateCells(0, false, frames);
    for (int f = 0; f < frames; ++f)
    {
        DopeSheetDrawingId const id = level->CreateDrawing();
        Rgb const c = ColourOf(f);
        unsigned const stride = static_cast<unsigned>(width) * 3u;
        auto* bits = new unsigned char[static_cast<std::size_t>(stride) * static_cast<unsigned>(height)];
        for (int i = 0; i < width * height; ++i)
        {
            bits[i * 3] = static_cast<unsigned char>(c.r);
            bits[i * 3 + 1] = static_cast<unsigned char>(c.g);
            bits[i * 3 + 2] = static_cast<unsigned char>(c.b);
        }
        auto* bitmap = new BM_PixelMap<BM_PixelRgb24>(bits, static_cast<unsigned>(width),
                                                      static_cast<unsigned>(height), stride, true);
        level->GetDrawing(id)->SetDrawingObj(new GR_BitmapDrawingObj(new BM_ZVTBitmap(bitmap)));
        level->SetCellDrawingId(id, f);
    }
    return level;
}

ExportFixture::ExportFixture()
{
    UserSettings::SetStoreFiles(m_settings.filePath(QStringLiteral("user.conf")),
                                m_settings.filePath(QStringLiteral("system.conf")));
}

ExportFixture::~ExportFixture()
{
    UserSettings::SetStoreFiles(QString(), QString());
}

AS_SceneExportIterator WholeScene(CAnimationSetObj& project)
{
    AS_SceneExportIterator scenes;
    scenes.InitIterator(&project, AS_SceneExportIterator::eAllFrames, false, -1, -1);
    return scenes;
}

QString Run(QString const& program, QStringList const& arguments, QByteArray* out)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForStarted(10000))
        return program + " did not start";
    process.closeWriteChannel();
    if (!process.waitForFinished(120000))
    {
        process.kill();
        process.waitForFinished(5000);
        return program + " did not finish";
    }
    if (out)
        *out = process.readAllStandardOutput();
    QString const errors = QString::fromUtf8(process.readAllStandardError());
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return errors.isEmpty() ? program + " failed" : errors;
    return QString();
}

std::map<QString, QString> Probe(QString const& file, char const* stream, bool countFrames)
{
    QStringList arguments = {
        "-v",
        "error",
        "-select_streams",
        stream,
        "-show_entries",
        "stream=codec_name,width,height,nb_read_frames,r_frame_rate,sample_rate,channels,duration",
        "-of",
        "default=noprint_wrappers=1"};
    if (countFrames)
        arguments.prepend("-count_frames");
    arguments << file;
    QByteArray out;
    std::map<QString, QString> values;
    if (!Run("ffprobe", arguments, &out).isEmpty())
        return values;
    for (QString const& line : QString::fromUtf8(out).split('\n', Qt::SkipEmptyParts))
        if (int const at = line.indexOf('='); at > 0)
            values[line.left(at)] = line.mid(at + 1);
    return values;
}

QString XmlLint(QString const& page)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start("xmllint", {"--html", "--noout", page});
    if (!process.waitForStarted(10000) || !process.waitForFinished(30000))
        return "xmllint did not run";
    QString const said = QString::fromUtf8(process.readAll());
    if (process.exitCode() != 0 && said.isEmpty())
        return "xmllint failed";
    return said;
}

} // namespace export_test
