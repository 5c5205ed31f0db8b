#pragma once
// The advanced cycle: the user picks a first and a last drawing of the current element (sliders or typed
// names, each with a small preview), how long each drawing and the last one are exposed, a looping mode with
// a number of loops or of frames, and whether the cycle overwrites or is inserted. Accepting runs the cycle
// command and records its inverse as "Advanced Cycle".

#include "AS_CellIterator.h"
#include "AS_CellLevelInterface.h"
#include "UI_DialogController.h"

#include <list>
#include <memory>
#include <vector>

class CAnimationSetObj;
class QButtonGroup;
class QGroupBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QSlider;
class SR_BitMapCanvasQImage;
class SR_BitMapRenderer;
class UI_OKCancelButtons;
class VS_FrameRenderer;

class DS_AdvancedColumnateDlg : public UI_DialogController
{
    Q_OBJECT
public:
    DS_AdvancedColumnateDlg(AS_CellIterator const& iterator, CAnimationSetObj* project, QWidget* parent);
    ~DS_AdvancedColumnateDlg() override;

    // Flat indices run over all names of all media in list order.
    int CountNames() const;
    unsigned GetMedia(int index) const;
    unsigned GetOffsetInMedia(int index) const;
    int GetMediaOffset(unsigned media) const;

    // The number of drawings between the two sliders, both included, in either direction; stores the from
    // and to media and offsets.
    int GetDrawingRange();
    void UpdateCounts();

    int GetFrameCount() const { return m_frameCount; }
    unsigned GetExposeEach() const { return m_exposeEach; }
    unsigned GetExposeLast() const { return m_exposeLast; }
    bool IsBackAndForth() const { return m_backAndForth; }

public slots:
    void OnFromNameChanged();
    void OnToNameChanged();
    void OnExposeEachChanged();
    void OnExposeLastChanged();
    void OnLoopModeChanged(int mode);
    void OnFrameCountChanged();
    void OnLoopCountChanged();
    void OnFromSliderValueChanged(int value);
    void OnToSliderValueChanged(int value);
    void Accept() override;

private:
    bool Enable();
    void LoopFieldEnable(bool enable);
    void SetUpSliderGroup(QLabel* mediaLabel, QSlider* slider, QLineEdit* nameEdit, QLabel* preview);
    void OnSliderMoved(int value, QLineEdit* nameEdit, QLabel* mediaLabel, QLabel* preview);
    void OnNameTyped(QSlider* slider, QLineEdit* nameEdit, QLabel* mediaLabel, QLabel* preview);
    void DrawPreview(int index, QLabel* label);
    UT_String NameAt(int index) const;
    UT_String MediaNameAt(int index) const;

    bool m_loopCountEntered = false;
    int m_loopCount = 0;
    bool m_frameCountEntered = false;
    int m_frameCount = 1;
    std::unique_ptr<SR_BitMapCanvasQImage> m_previewCanvas;
    std::unique_ptr<SR_BitMapRenderer> m_previewRenderer;
    std::unique_ptr<VS_FrameRenderer> m_frameRenderer;
    std::vector<AS_MediaName> m_names;
    AS_CellIterator m_iterator;
    AS_NamedCellLevelInterface* m_element = nullptr;
    CAnimationSetObj* m_project;
    unsigned m_exposeEach = 1;
    unsigned m_exposeLast = 1;
    unsigned m_toMedia = 0;
    unsigned m_fromMedia = 0;
    unsigned m_toOffset = 0;
    unsigned m_fromOffset = 0;
    bool m_backAndForth = false;
    int m_nameLookup = 0;

    QLabel* m_fromPreviewLabel = nullptr;
    QSlider* m_fromSlider = nullptr;
    QLabel* m_fromMediaLabel = nullptr;
    QLineEdit* m_fromNameEdit = nullptr;
    QLabel* m_toPreviewLabel = nullptr;
    QSlider* m_toSlider = nullptr;
    QLabel* m_toMediaLabel = nullptr;
    QLineEdit* m_toNameEdit = nullptr;
    QLineEdit* m_exposeEachEdit = nullptr;
    QLineEdit* m_exposeLastEdit = nullptr;
    QGroupBox* m_loopsButtonGroup = nullptr;
    QLineEdit* m_loopCountEdit = nullptr;
    QLineEdit* m_frameCountEdit = nullptr;
    QGroupBox* m_whereButtonGroup = nullptr;
    UI_OKCancelButtons* m_buttons = nullptr;
    QButtonGroup* m_loops = nullptr;
    QButtonGroup* m_where = nullptr;
};
