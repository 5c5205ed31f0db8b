#include "EX_FlashExporter.h"

#include "EX_FlashSettingsDialogIntrf.h"
#include "EX_HTMLExport.h"
#include "ExportSrvTr.h"

#include "AS_CellIterator.h"
#include "CAnimationSetObj.h"
#include "CDopeSheetObj.h"
#include "FL_FlashExport.h"
#include "FL_SizeReporter.h"
#include "PR_Preferences.h"
#include "UT_MessageHandler.h"
#include "UT_Progress.h"

#include <algorithm>
#include <cstdio>
#include <memory>

namespace
{
UT_String const kSection("Export");

bool Cancelled(UT_Progress* progress)
{
    return progress && progress->Cancelled();
}
} // namespace

EX_FlashExporter::~EX_FlashExporter() = default;

void EX_FlashExporter::GetFormatsInfo(std::vector<FormatInfo>& formats) const
{
    FormatInfo info;
    info.formatId = FlashFormat;
    info.displayName = UT_String(ExportSrvTr::EX_FlashExporter::tr("Flash Movie"));
    info.fileExtension = UT_String("swf");
    info.listed = true;
    info.hasSettingsWindow = true;
    info.launchable = true;
    formats.push_back(info);
}

void EX_FlashExporter::LoadSettings()
{
    m_jpegQuality =
        std::clamp(PR_Preferences::LoadUserPref(kSection, UT_String("FlashJpegQuality"), 80), 0, 100);
    m_protectMovie = PR_Preferences::LoadUserPref(kSection, UT_String("FlashProtectMovie"), 0) != 0;
    m_exportClip = PR_Preferences::LoadUserPref(kSection, UT_String("FlashClip"), 0) != 0;
    m_exportPalette = PR_Preferences::LoadUserPref(kSection, UT_String("FlashPalette"), 0) != 0;
    m_compression = PR_Preferences::LoadUserPref(kSection, UT_String("FlashCompression"), 0) != 0;
    m_includePreloader = PR_Preferences::LoadUserPref(kSection, UT_String("IncludePreloader"), 0) != 0;
}

void EX_FlashExporter::SaveSettings()
{
    PR_Preferences::StoreUserPref(kSection, UT_String("FlashJpegQuality"), m_jpegQuality);
    PR_Preferences::StoreUserPref(kSection, UT_String("FlashProtectMovie"), int(m_protectMovie));
    PR_Preferences::StoreUserPref(kSection, UT_String("FlashClip"), int(m_exportClip));
    PR_Preferences::StoreUserPref(kSection, UT_String("FlashPalette"), int(m_exportPalette));
    PR_Preferences::StoreUserPref(kSection, UT_String("FlashCompression"), int(m_compression));
    PR_Preferences::StoreUserPref(kSection, UT_String("IncludePreloader"), int(m_includePreloader));
}

bool EX_FlashExporter::RunCustomizationDialog(UT_Dialog* dialog)
{
    auto* flash = dynamic_cast<EX_FlashSettingsDialogIntrf*>(dialog);
    if (!flash)
        return false;
    flash->SetJpegQuality(m_jpegQuality);
    flash->SetProtectMovie(m_protectMovie);
    flash->SetExportClip(m_exportClip);
    flash->SetExportPalette(m_exportPalette);
    flash->SetKompress(m_compression);
    flash->SetIncludePreloader(m_includePreloader);
    if (flash->Exec() != 1)
        return false;
    m_jpegQuality = std::clamp(flash->GetJpegQuality(), 0, 100);
    m_protectMovie = flash->GetProtectMovie();
    m_exportClip = flash->GetExportClip();
    m_exportPalette = flash->GetExportPalette();
    m_compression = flash->GetKompress();
    m_includePreloader = flash->GetIncludePreloader();
    return true;
}

bool EX_FlashExporter::PrepareExport(unsigned long, PL_FileSpec const& file,
                                     AS_SceneExportIterator const& iterator, VL_DrawingView* view,
                                     Settings settings, UT_Dialog* dialog, int, VideoType)
{
    LoadSettings();
    if (settings == DefaultSettings)
    {
        m_jpegQuality = 80;
        m_protectMovie = m_exportClip = m_exportPalette = m_compression = m_includePreloader = false;
    }
    else if (settings == CustomSettings && !RunCustomizationDialog(dialog))
        return false;
    m_file = file;
    m_iterator = iterator;
    m_view = view;
    if (settings != StoredSettings)
        SaveSettings();
    return true;
}

UT_String EX_FlashExporter::BuildSizeReport(FL_SizeReporter const& source)
{
    FL_SizeReporter reporter(source);
    QString report = reporter.GetHeader().ToQString();
    report += ExportSrvTr::EX_FlashExporter::tr("\r\nDetailed size report:    (bytes)\r\n");
    reporter.SortItems();
    for (auto item = reporter.BeginItems(); item != reporter.EndItems(); ++item)
    {
        QString line;
        for (int level = reporter.GetItemLevel(item); level > 1; --level)
            line += QStringLiteral("    ");
        line += item->GetName().ToQString();
        if (line.size() > 32)
            line = line.left(32) + QStringLiteral("...");
        line += QLatin1Char('\t');
        char size[32];
        std::snprintf(size, sizeof size, "%d\n", static_cast<int>(item->GetBitCount() / 8));
        QString const sizeText = QString::fromLatin1(size);
        for (qsizetype n = sizeText.size(); n < 10; ++n)
            line += QStringLiteral("  ");
        line += sizeText;
        report += line;
    }
    return UT_String(report);
}

bool EX_FlashExporter::DoExport(UT_Progress* progress, UT_String* report, int const&, VideoType)
{
    CAnimationSetObj* project = m_iterator.GetAnimationSet();
    CDopeSheetObj* current = project ? project->GetCurrentDopeSheet() : nullptr;
    if (!project || !current)
        return false;
    bool const planning = m_iterator.InScenePlanning();
    CM_PaletteList const* palettes =
        m_iterator.ExportFullAnimation() ? project->GetMainPaletteList() : current->GetPalList();
    if (!palettes)
        palettes = project->GetMainPaletteList();
    if (!palettes)
        return false;
    auto engine = std::make_unique<FL_FlashExport>(
        planning, static_cast<unsigned>(project->GetFrameRate()),
        static_cast<unsigned>(project->GetCameraWidth()), static_cast<unsigned>(project->GetCameraHeight()),
        m_protectMovie, m_exportClip, m_exportPalette, static_cast<unsigned>(m_jpegQuality), m_compression,
        m_includePreloader, *palettes, current->GetDopeSheetId(), m_view, progress);
    int const total = m_iterator.GetTotalNbOfFrames();
    if (m_includePreloader)
        engine->ExportPreloader();
    {
        AS_SceneExportIterator planningPass(m_iterator);
        AS_CellIterator scene;
        for (;;)
        {
            if (Cancelled(progress))
                return false;
            if (!planningPass.GetNextIterator(scene))
                break;
            engine->PrepareScene(scene);
        }
    }
    // The export pass walks a copy too, so that a later export of this preparation starts at the top.
    AS_SceneExportIterator exportPass(m_iterator);
    bool begun = false;
    AS_CellIterator scene;
    for (;;)
    {
        if (Cancelled(progress))
            return false;
        if (!exportPass.GetNextIterator(scene))
            break;
        if (!begun)
        {
            engine->BeginExport(total);
            begun = true;
        }
        engine->ExportScene(scene);
    }
    if (Cancelled(progress))
        return false;
    if (!begun)
        engine->BeginExport(total);
    // A movie that could not be written has been reported: no page for it, and no success.
    if (!engine->EndExport(m_file))
        return false;
    if (PR_Preferences::LoadUserPref(kSection, UT_String("exportHTML"), 1) != 0)
    {
        EX_HTMLExport page;
        page.SetMovieSize(project->GetCameraWidth(), project->GetCameraHeight());
        page.DoExport(m_file);
    }
    std::vector<UT_String> const warnings = engine->GetWarnings();
    if (!warnings.empty())
    {
        QString text;
        for (UT_String const& warning : warnings)
            text += warning.ToQString() + QLatin1Char('\n');
        UT_MessageBox(UT_MessageHandler::eWarning, UT_String(), UT_String(text));
    }
    else if (report && !engine->IsCompressed())
        *report += BuildSizeReport(engine->GetSizeReporter());
    return true;
}
