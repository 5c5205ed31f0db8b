#pragma once
// The one file importer of the program: which extensions belong to which kind of import, the file-dialog
// filters built from that, and the imports themselves. Images, sounds, movies and layered bitmap files become
// levels and cells through the undoable exposure-sheet commands; their inverses go to the caller's command
// group (or to the project's undo list), and every file that fails leaves one text in an error list that the
// caller shows once, at the end of its run.

#include "DC_AbstractFileImporter.h"
#include "UT_String.h"

#include <map>
#include <set>
#include <string>
#include <vector>

class AS_BitmapLevelObj;
class AS_DopeSheetId;
class CDopeSheetObj;

class IM_GeneralFileImporter : public DC_AbstractFileImporter
{
public:
    // Description -> extensions (without the dot), as the providers give them; both ordered byte-wise.
    using FormatMap = std::map<std::string, std::set<std::string>>;
    // Import kind -> its formats.
    using KindTable = std::map<int, FormatMap>;

    // A sound file longer than this many bytes is imported only when the user agrees.
    static constexpr long long kSoundSizeLimit = 30000000;

    IM_GeneralFileImporter();
    ~IM_GeneralFileImporter() override;
    IM_GeneralFileImporter(IM_GeneralFileImporter const&) = delete;
    IM_GeneralFileImporter& operator=(IM_GeneralFileImporter const&) = delete;

    // Makes the program's one importer and registers it as the file importer of the exposure-sheet commands.
    // Called once at start-up; later calls change nothing.
    static void Install();

    bool AddElement(int count, UT_String const& name, int elementKind, bool noteLevel, int levelParameter,
                    AS_CellIterator& iterator, bool notify, UT_ComplexCommand* group, bool before) override;
    bool AddBitmapElement(int count, UT_String const& name, int levelParameter, AS_CellIterator& iterator,
                          bool notify, UT_ComplexCommand* group, bool before) override;
    bool AddAndInsertIllustratorFile(int kind, std::vector<PL_FileSpec> const& files, bool keepLayers,
                                     UT_Progress* progress, bool clearErrors, bool createElement,
                                     bool scaleToScene) override;
    bool AddAndInsertIllustratorFile(int kind, std::vector<PL_FileSpec> const& files, bool keepLayers,
                                     UT_ComplexCommand* group, AS_CellIterator const& iterator, bool before,
                                     UT_Progress* progress, bool clearErrors, bool reparent,
                                     bool createElement, bool scaleToScene) override;
    bool ImportIllustratorFile(std::vector<PL_FileSpec> const& files, AS_CellIterator const& iterator,
                               bool unused, bool keepLayers, UT_Progress* progress) override;
    bool ImportPhotoshopFile(std::vector<PL_FileSpec> const& files, AS_CellIterator const& iterator,
                             bool unused, bool before, bool keepLayers, UT_ComplexCommand* group,
                             std::vector<PL_FileSpec>& plainImages, bool scaleToScene,
                             UT_Progress* progress) override;
    bool ImportImageFile(std::vector<PL_FileSpec> const& files, AS_CellIterator& iterator,
                         UT_ComplexCommand* group, bool notify, UT_Progress* progress,
                         bool scaleToScene) override;
    bool ImportImageFromBuffer(BM_Bitmap const* bitmap, AS_CellIterator const& iterator, bool notify,
                               UT_Progress* progress) override;
    bool ImportFlashFile(std::vector<PL_FileSpec> const& files, AS_CellIterator& iterator,
                         UT_ComplexCommand* group, bool unused, UT_Progress* progress) override;
    bool ImportSoundFile(std::vector<PL_FileSpec> const& files, AS_CellIterator& iterator,
                         UT_ComplexCommand* group, bool notify, UT_Progress* progress) override;
    bool ImportMovieFile(std::vector<PL_FileSpec> const& files, AS_CellIterator& iterator,
                         UT_ComplexCommand* group, float alphaScale, bool unused, UT_Progress* progress,
                         bool withSound, bool asNewLevels) override;
    UT_Command* ScaleBitmapLevelToSceneRes(AS_CellIterator const& iterator,
                                           CAnimationSetObj* project) override;
    UT_Command* ScaleAndOffsetBitmapLevel(AS_CellIterator const& iterator, CAnimationSetObj* project,
                                          bool unused, double offsetX, double offsetY, double scaleX,
                                          double scaleY) override;
    void GetAllFilterForImport(UT_String& filter, int kinds) override;
    bool IsFormatSupported(UT_String const& extension, int kinds) const override;
    int NumberOfAddedLevels() const override { return m_addedLevels; }
    void ShowError(UT_String const& header) override;
    void ClearError() override { m_errors.clear(); }

    void BuildExtensionList();
    void BuildFilterString(UT_String& filter, int kinds) const;
    // Bitmap width over camera width for the drawing of the level at the iterator's frame; 0 when there is
    // no such bitmap drawing or either width is 0.
    static double GetSceneBitmapRatio(AS_CellIterator const& iterator, AS_BitmapLevelObj const* level,
                                      CAnimationSetObj const* project);
    // Proportional scaling off, then both scales, each an undoable element change; the inverses as a group.
    static UT_ComplexCommand* ScaleBitmapLevel(AS_BitmapLevelObj const* level, CAnimationSetObj* project,
                                               AS_DopeSheetId const& sceneId, double scaleX, double scaleY);

    // What the tables hold once they are filled.
    KindTable const& GetExtensionTable() const { return m_extensions; }
    KindTable const& GetBitmapImporterTable() const { return m_bitmapImporters; }
    std::vector<UT_String> const& GetErrors() const { return m_errors; }

private:
    void EnsureTables();
    static bool SearchTable(KindTable const& table, UT_String const& extension, int kinds, bool exactKey);
    void AddFileError(char const* format, PL_FileSpec const& file);
    // One SWF movie into new levels of the scene, its inverse added to the group; a movie that brought
    // nothing is listed with what it held, or as invalid.
    bool ImportOneFlashFile(PL_FileSpec const& file, CDopeSheetObj* scene, CAnimationSetObj* project,
                            UT_ComplexCommand* group, UT_Progress* progress);

    KindTable m_extensions;
    KindTable m_bitmapImporters;
    bool m_built = false;
    std::vector<UT_String> m_errors;
    int m_addedLevels = 0;
    // While a layered file goes into an element made for it: the element takes its first layer's name.
    bool m_levelMadeForFile = false;
};
