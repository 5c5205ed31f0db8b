#pragma once
// The palettes of a project, in order, with for each scene the style it shows of each palette, the index of
// the palette the user last worked in, and a hidden built-in palette (not stored) that resolves the fixed
// colour ids every drawing may use: NoColor (-1), the null colour (0), the eraser (1), the default colour (2)
// and a reserved one (3). Drawings name colours by id; the list turns an id seen in a scene into a colour
// object and the style to show it in.
//
// The list notifies its observers (CM_PaletteListObserverInterface) when palettes are added (kind 8),
// removed (kind 9 before, 10 after) and when it adds a colour of its own accord (kind 7); every other change
// is announced by the command that makes it.
//
// Stored form (type id 120): the number of palettes (int) and each palette as a typed object (type id and
// fields); the current palette's index (int); the number of scenes (int) and for each scene its id
// (AS_DopeSheetId), its number of entries (int) and each entry as palette id (UT_Id) and style id (UT_Id).

#include "AS_DopeSheetId.h"
#include "CM_ColorId.h"
#include "CM_PaletteListObserverInterface.h"
#include "CM_Rgba.h"
#include "CM_StylizedColor.h"
#include "CPersistentObjBase.h"
#include "DB_ColorContext.h"
#include "OB_Observable.h"
#include "UT_String.h"

#include <list>
#include <map>
#include <memory>
#include <vector>

class CM_Palette;

class CM_PaletteList : public CPersistentObjBase,
                       public DB_ColorContext,
                       public OB_Observable<CM_PaletteListObserverInterface, CM_PaletteListData const,
                                            &CM_PaletteListObserverInterface::OnUpdatePaletteList>
{
public:
    // With withBuiltInPalette false the list has no built-in colours: ids that no palette holds then resolve
    // to no colour at all.
    explicit CM_PaletteList(bool withBuiltInPalette = true);
    CM_PaletteList(CM_PaletteList const&) = delete;
    CM_PaletteList& operator=(CM_PaletteList const&) = delete;
    ~CM_PaletteList() override;

    // The palette list a stream's colour context is, or null.
    static CM_PaletteList* FromContext(DB_ColorContext* context);

    // Palettes, hidden ones included, in list order.
    int GetNumberOfPalettes() const { return static_cast<int>(m_palettes.size()); }
    int GetNumberOfVisiblePalettes() const;
    // The palette at an index; null out of range.
    CM_Palette* GetPalette(unsigned index) const;
    // The palette with that id, or null.
    CM_Palette* GetPalette(CM_ColorId_t const& id) const;
    // The index of the palette with that id, or -1.
    int GetPaletteIndex(CM_ColorId_t const& id) const;
    // The first palette with exactly that name, or null.
    CM_Palette* GetPaletteByName(UT_String const& name) const;
    // The first palette (in list order) holding the colour, or null.
    CM_Palette* GetPaletteForColor(CM_ColorId_t const& colourId) const;
    // True with the first palette holding the colour and the colour's index in it; false with null and -1.
    bool WhereIsColor(CM_ColorId_t const& colourId, CM_Palette*& palette, int& index) const;
    // The palette at position when it is visible, else the next visible one after it, else the nearest
    // visible one before it; null when no palette is visible. position may be the end (the number of
    // palettes).
    CM_Palette* GetNextVisiblePalette(int position) const;
    // The hidden palette of the fixed colour ids; null for a list made without it.
    CM_Palette* GetBuiltInPalette() const { return m_builtIn.get(); }

    // The colour of an id as a scene shows it: the first palette holding the id gives the colour and the
    // style the scene uses for that palette; otherwise the built-in palette gives it, and an id nobody holds
    // gives the built-in NoColor (id -1). The colour is null only for a list without built-in palette.
    CM_StylizedColor GetColor(AS_DopeSheetId const& scene, CM_ColorId_t const& id) const;
    // The id of a solid colour of the palettes that the scene shows with exactly that value; when none does,
    // a new solid colour of that value is added to the current palette (to the first visible palette when
    // the current one is hidden or gone, to a new default palette when there is none) and its id answered,
    // with a kind 7 notification.
    std::list<CM_ColorId_t> GetOrAddColor(AS_DopeSheetId const& scene, CM_Rgba const& value);

    // Appends a new palette with one style of that name and no colour, and answers it (owned by the list).
    CM_Palette* CreateNewPalette(UT_String const& name, UT_String const& firstStyleName);
    // Appends an independent copy of the palette (new palette and colour ids), named with GetUniqueName of
    // the palette's name, and answers it. Null for a null palette.
    CM_Palette* CreateCopy(CM_Palette const* palette);
    // Inserts a palette at index (appended when the index is out of range); the list owns it from then on.
    // Every scene shows it in its current style. No notification: for commands that restore palettes.
    void InsertPalette(CM_Palette* palette, int index);
    // Removes and deletes the palette, forgetting the scenes' styles for it, with notification 9 before and
    // 10 after; answers the position that followed it (the index it had), or -1 when the list lacks it.
    int RemovePalette(CM_ColorId_t const& id);
    // Removes the palette and hands it to the caller, who owns it; no notification. Null when absent.
    CM_Palette* TakePalette(CM_ColorId_t const& id);
    // Puts replacement (owned from then on) in the place of the palette with the same id and hands that one
    // to the caller, who owns it; the scenes keep the styles they show where the replacement has them, and
    // show its current style otherwise. Without such a palette the replacement is appended and null answered.
    // No notification: for commands that restore a palette as it was.
    CM_Palette* ReplacePalette(CM_Palette* replacement);
    // Removes a style from a palette of the list (never its last style); scenes that showed it show the
    // palette's current style from then on.
    void RemovePaletteClone(CM_Palette* palette, CM_StyleId const& style);

    // True when a palette (hidden ones included) has exactly that name.
    bool DoesNameExist(UT_String const& name) const;
    // The name itself when no palette has it, else the first free numbered variant: "Name 2", "Name 3", ...;
    // a name ending in a number n counts on from n + 1 ("Palette 2" gives "Palette 3"), and "1" gives the
    // first free number.
    UT_String GetUniqueName(UT_String const& name) const;

    // The index of the palette the user last worked in.
    int GetCurrentPalette() const { return m_currentPalette; }
    void SetCurrentPalette(int index) { m_currentPalette = index; }

    // Scenes and the styles they show.
    // Gives a scene that has no styles yet every palette in its current style.
    void AddNewScene(AS_DopeSheetId const& scene);
    void RemoveScene(AS_DopeSheetId const& scene);
    // The scenes that have styles recorded, in id order.
    std::list<AS_DopeSheetId> GetScenes() const;
    // Adds the scenes of the list that have no styles yet, completes every scene with the palettes it does
    // not know (in their current style), forgets entries of palettes that are gone and repairs entries naming
    // a style the palette no longer has.
    void CheckIntegrity(std::list<AS_DopeSheetId> const& scenes);
    // The style the scene shows of the palette: the one recorded for it, else the palette's current style;
    // the null id 0 for a palette the list lacks.
    CM_StyleId GetPaletteStyleFor(AS_DopeSheetId const& scene, CM_ColorId_t const& paletteId) const;
    void SetPaletteStyleFor(AS_DopeSheetId const& scene, CM_ColorId_t const& paletteId,
                            CM_StyleId const& style);

    // Defaults of a new project: a palette "Default" with one style "Default" and, when the product's
    // configuration asks for a full palette, 120 colours, else one opaque black colour.
    void CreateDefaultPalette();
    // The default palette of a template scene: one opaque black colour.
    void CreateTemplateDefaultPalette();
    // Appends to the first visible palette each of the configuration's default colours that it lacks.
    void AddDefaultColor();

    // Whether colours met while a stream is read may be added to the list (colour recovery consults it);
    // answers the previous setting.
    bool SetAutomaticColorUpdate(bool automatic);
    bool IsAutomaticColorUpdate() const { return m_automaticColorUpdate; }

    // Set by the list's own changes; the project clears it once saved.
    bool IsModified() const { return m_modified; }
    void SetModified() { m_modified = true; }
    // clear false marks the list modified.
    void ClearModifiedFlag(bool clear);

    void Store(CPersistentStore& store) const override;
    void Load(CPersistentStore& store) override;

private:
    using SceneStyles = std::map<CM_ColorId_t, CM_StyleId>;

    CM_Palette* AppendPalette(std::unique_ptr<CM_Palette> palette, bool notify);
    void ShowInEveryScene(CM_Palette const& palette);
    CM_Palette* MakeDefaultPalette(bool full);
    CM_Palette* PaletteForNewColors();
    void BuildBuiltInPalette();
    void Notify(int kind, CM_ColorId_t const& paletteId, CM_ColorId_t const& colourId);

    std::vector<std::unique_ptr<CM_Palette>> m_palettes;
    std::unique_ptr<CM_Palette> m_builtIn;
    std::map<AS_DopeSheetId, SceneStyles> m_sceneStyles;
    int m_currentPalette = 0;
    bool m_automaticColorUpdate = true;
    bool m_modified = false;
};
