#pragma once
// The application's side of the importer plug-in boundary: loads the plug-ins of the program's "PlugIns"
// folder once per run, keeps the importers they register, finds the importer of a file by its extension and
// builds the file-dialog filters and format tables that list them. It hands importers the palette manager and
// the message handler, and the factories the project the running import writes into.
//
// Only regular files ending in "so" (any case) whose real path stays inside the plug-in folder are loaded, by
// absolute path with every symbol resolved at once; a file, or the folder, that group or others may write is
// skipped. Loaded plug-ins stay loaded until the process ends.

#include "SDK_Framework.h"
#include "SDK_Importers.h"
#include "UT_String.h"

#include <QString>

#include <map>
#include <set>
#include <string>

class CAnimationSetObj;
class CM_PaletteList;
class IM_MessageHandlerImpl;
class IM_PaletteManagerImpl;
class PL_FileSpec;
class UT_UndoRedoManager;

class IM_FrameworkImpl : public SDK_Framework
{
public:
    // Description -> extensions, 8-bit text as the importers give them.
    using FormatMap = std::map<std::string, std::set<std::string>>;

    // A framework of its own (the program has one, GetInstance's); the services are not owned.
    IM_FrameworkImpl(IM_PaletteManagerImpl* paletteManager, IM_MessageHandlerImpl* messageHandler);
    ~IM_FrameworkImpl() override;
    IM_FrameworkImpl(IM_FrameworkImpl const&) = delete;
    IM_FrameworkImpl& operator=(IM_FrameworkImpl const&) = delete;

    // The program's framework, made on the first call with its palette manager and message handler; every
    // call makes sure the plug-in folder has been scanned, which happens once.
    static IM_FrameworkImpl* GetInstance();
    // A loaded plug-in, or null when the file is no loadable shared object.
    static void* LoadModule(PL_FileSpec const& module);
    static void* GetModuleFunction(void* module, char const* name);

    // The filters and tables of the program's framework.
    static void GetAllDrawingImportersDialogFilter(UT_String& filter);
    static bool GetAllDrawingImportersDialogFilter(FormatMap& formats);
    static bool GetAllBitmapImportersDialogFilter(FormatMap& formats);

    // The same of this framework.
    void DrawingImportersDialogFilter(UT_String& filter) const;
    bool DrawingImportersFormats(FormatMap& formats) const;
    bool BitmapImportersFormats(FormatMap& formats) const;

    // "PlugIns" beside the executable.
    static QString PlugInFolder();
    // Loads the plug-ins of the program's folder the first time; later calls do nothing.
    void ScanPlugins();
    // The same over a folder of the caller's choice.
    void ScanPlugins(QString const& folder);
    bool IsScanned() const { return m_scanned; }
    std::size_t GetLoadedModuleCount() const { return m_modules.size(); }

    SDK_DrawingImporter* GetDrawingImporterFor(PL_FileSpec const& file) const;
    UT_UndoRedoManager* GetUndoRedoManager() const;
    CM_PaletteList* GetPaletteList() const;
    void SetCurrentProject(CAnimationSetObj* project) { m_project = project; }
    CAnimationSetObj* GetCurrentProject() const { return m_project; }
    IM_PaletteManagerImpl* GetPaletteManagerImpl() const { return m_paletteManager; }
    IM_MessageHandlerImpl* GetMessageHandlerImpl() const { return m_messageHandler; }

    void RegisterDrawingImporter(SDK_DrawingImporter* importer) override;
    void UnregisterDrawingImporter(SDK_DrawingImporter* importer) override;
    void RegisterMovieImporter(SDK_MovieImporter* importer) override;
    void UnregisterMovieImporter(SDK_MovieImporter* importer) override;
    void RegisterBitmapImporter(SDK_BitmapImporter* importer) override;
    void UnregisterBitmapImporter(SDK_BitmapImporter* importer) override;
    SDK_MessageHandler* GetMessageHandler() override;
    SDK_PaletteManager* GetPaletteManager() override;

private:
    CAnimationSetObj* m_project = nullptr; // not owned
    std::set<SDK_DrawingImporter*> m_drawingImporters;
    std::set<SDK_MovieImporter*> m_movieImporters;
    std::set<SDK_BitmapImporter*> m_bitmapImporters;
    IM_PaletteManagerImpl* m_paletteManager; // not owned
    IM_MessageHandlerImpl* m_messageHandler; // not owned
    bool m_scanned = false;
    std::set<void*> m_modules;
};

// The file's full path as a plug-in sees it. False when the path does not fit (1023 units and the ending
// zero): such a file is unreadable, never opened under a cut path.
bool IM_MakeFileSpec(UT_String const& path, SDK_FileSpec& spec);
