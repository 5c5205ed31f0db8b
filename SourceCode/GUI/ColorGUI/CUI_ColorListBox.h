#pragma once
// The colours of one palette in the palette panel: a column of rows (a swatch and the colour's name) or a
// grid of bare 16 x 16 swatches. A click selects a colour, a double click on a name renames it in place, a
// double click on a swatch asks for the colour picker, and a drag within the list reorders the palette.
// Reorders and renames are undoable.

// moc cannot read <compare>, which the model's id types use: it is kept from the model headers, which
// declare nothing it needs.
#ifndef Q_MOC_RUN
#include "AS_DopeSheetId.h"
#include "CM_ColorId.h"
#include "CU_ColorListBoxIntrf.h"
#endif
#include "UI_DragListBox.h"

#include <vector>

class CM_BaseColorObj;
class CM_Palette;
class CM_PaletteList;
class GUT_LineEdit;
class UT_UndoRedoManager;
struct CM_StylizedColor;

class CUI_ColorListBox : public UI_DragListBox, public CU_ColorListBoxIntrf
{
    Q_OBJECT

public:
    static constexpr int kRowHeight = 16;
    static constexpr int kSwatchSize = 16;

    CUI_ColorListBox(QWidget* parent, char const* name);
    ~CUI_ColorListBox() override;

    void SetUndoManager(UT_UndoRedoManager* undo) { m_undo = undo; }
    void SetPalette(CM_PaletteList* list, CM_ColorId_t const& paletteId);
    void UnloadColor();
    int Add(CM_BaseColorObj const* colour);
    void RemoveItem(int row);
    int GetIndex(CM_ColorId_t const& id) const;
    int GetNumItems() const { return static_cast<int>(m_ids.size()); }
    CM_ColorId_t GetColorID(int row) override;
    CM_ColorId_t GetCurrentColorID();
    void ShowText(bool show);
    bool IsShowText() const { return m_showNames; }
    void StartEdit();
    // Repaints every row.
    void triggerUpdate(bool full);

    CM_Palette* GetPalette() const { return m_palette; }
    CM_PaletteList* GetPaletteList() const { return m_list; }
    // A row's colour as the current scene shows it.
    CM_StylizedColor Resolve(int row) const;
    GUT_LineEdit* NameEditor() const { return m_editor; }
    int EditRow() const { return m_editRow; }

public slots:
    void Dropped(int from, int to);
    void OnColorNewName();

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void AppendRow(CM_ColorId_t const& id);
    void EndEdit();
    void UpdateItemSizes();

    bool m_showNames = true;
    CM_Palette* m_palette = nullptr;
    CM_PaletteList* m_list = nullptr;
    UT_UndoRedoManager* m_undo = nullptr;
    std::vector<CM_ColorId_t> m_ids;
    GUT_LineEdit* m_editor = nullptr;
    int m_editRow = -1;
};

// The scene whose styles the colour panels show: the current cell's scene.
AS_DopeSheetId CUI_CurrentSceneId();
