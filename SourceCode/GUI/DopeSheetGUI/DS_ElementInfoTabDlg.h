#pragma once
// The cells panel: for the current cell of a drawing element it shows the element, the frames concerned, the
// exposed drawing's name and a small preview, and substitutes another drawing of the element in those cells
// when the user drags the slider over the drawing names or types a name. Each substitution is one "Rename
// Cell" undo entry; a whole slider drag is one entry too. A form names the class; the form loader makes it.

#include "GUT_PropertyPanel.h"
#include "UT_String.h"

#include <cstdint>
#include <memory>
#include <vector>

class AS_DopeSheetDrawingObj;
class AS_DrawingKey;
class AS_DrawingLevelObj;
class CAnimationSetObj;
class QCheckBox;
class QLabel;
class QLineEdit;
class QSlider;
class QTimer;
class SR_BitMapCanvasQImage;
class SR_BitMapRenderer;
class UT_Command;

class DS_ElementInfoTabDlg : public GUT_PropertyPanel
{
    Q_OBJECT
public:
    DS_ElementInfoTabDlg(QWidget* parent, char const* name);
    ~DS_ElementInfoTabDlg() override;

    void FinishCreate() override;
    void Refresh() override;
    void RefreshForFrameChange() override;
    void SetWorkingDoc(WUI_DocumentInterface* doc) override;

    // The project the panel works on without a document (a document's project replaces it).
    void SetProject(CAnimationSetObj* project);

    AS_DopeSheetDrawingObj* GetShownDrawing() const { return m_drawing; }
    int GetSequenceLength() const { return m_sequenceLength; }
    std::vector<UT_String> const& GetDrawingNames() const { return m_drawingNames; }
    // The slider's tick interval for its maximum and height: the maximum over one eighth of the height, plus
    // 1; a slider under 8 pixels gets no ticks (0).
    static int TickInterval(int maximum, int height);

public slots:
    void OnFrameSliderPressed();
    void OnFrameSliderReleased();
    void OnFrameSliderChange(int value);
    void OnNameChange();
    void OnShowStateChanged(int state);

private slots:
    void UpdatePreview();

private:
    bool IsSelectionValid(int& frame);
    void Enable();
    void BuildDrawingNames();
    void UpdateEdit();
    void Notify(bool final, UT_String const& name);
    bool InPlayback() const;

    CAnimationSetObj* m_project = nullptr;
    QSlider* m_slider = nullptr;
    QLineEdit* m_nameEdit = nullptr;
    QLabel* m_preview = nullptr;
    QLabel* m_frameLabel = nullptr;
    QLabel* m_elementLabel = nullptr;
    QCheckBox* m_showPreview = nullptr;
    QTimer* m_previewTimer = nullptr;
    std::unique_ptr<SR_BitMapCanvasQImage> m_canvas;
    std::unique_ptr<SR_BitMapRenderer> m_renderer;
    bool m_busy = false;
    std::vector<UT_String> m_drawingNames;
    AS_DrawingLevelObj* m_element = nullptr;
    AS_DopeSheetDrawingObj* m_drawing = nullptr;
    std::unique_ptr<UT_Command> m_pendingInverse;
    bool m_enabled = true;
    bool m_sliderHeld = false;
    int m_sequenceLength = 0;
    UT_String m_currentName;
    std::uint64_t m_drawingStamp;
    // Null while nothing was rendered.
    std::unique_ptr<AS_DrawingKey> m_drawingKey;
};
