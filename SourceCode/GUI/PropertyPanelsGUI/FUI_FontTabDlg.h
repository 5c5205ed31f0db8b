#pragma once
// The text panel: font family, size, bold, italic, alignment, kerning, indent and line spacing of the text
// tool. It never calls the tools: it writes each change into the font-property subject and tells the other
// observers, and shows what the tools report there.
#include "FUI_FontPropObservable.h"
#include "FontManager.h"
#include "GUT_PropertyPanel.h"

#include <set>

class GUT_CmdUI;
class QAbstractButton;
class QCheckBox;
class QComboBox;
class QSpinBox;

class FUI_FontTabDlg : public GUT_PropertyPanel, public FUI_FontPropObserverInterface
{
    Q_OBJECT
public:
    // The panel is always named "FUI_FontDlgForm", the action target its bold and italic actions aim at.
    FUI_FontTabDlg(QWidget* parent, char const* name);
    ~FUI_FontTabDlg() override;

    void FinishCreate() override;
    void Refresh() override;
    void SetWorkingDoc(WUI_DocumentInterface* doc) override;
    void OnUpdateFontProperties(OB_FontPropUpdateData const& data) override;

    void SetCurrentFontStyle(int font);
    void SetAlignment(int alignment);

public slots:
    void OnFontSelChanged(int index);
    virtual void OnSizeChanged();
    void OnBold();
    void OnItalic();
    void OnUpdateBold(GUT_CmdUI* cmdUI);
    void OnUpdateItalic(GUT_CmdUI* cmdUI);
    void OnSubscriptSelChanged(int);
    void OnLeftAlign();
    void OnRightAlign();
    void OnCenterAlign();
    void OnJustifyAlign();
    void OnKernChanged();
    void OnAutoKern();
    void OnIndentChanged();
    void OnLineSpacingChanged();
    void OnLeftMarginChanged();
    void OnRightMarginChanged();
    void OnOutlineColor(QColor colour);

private:
    void Send(int kind);
    bool HasFace(unsigned int face) const { return (m_styleMask & face) != 0; }
    void ChooseAlignment(int alignment);
    void ShowSpin(QSpinBox* spin, int value, void (FUI_FontTabDlg::*slot)());
    // True once per change of the field's value: Return and then leaving the field end one edit.
    bool TakeEdit(QSpinBox* spin);

    bool m_exclusiveStyles = false;
    unsigned int m_styleMask = 0;
    QComboBox* m_fontCombo = nullptr;
    QSpinBox* m_sizeSpin = nullptr;
    QAbstractButton* m_boldB = nullptr;
    QAbstractButton* m_italicB = nullptr;
    QComboBox* m_subscriptCombo = nullptr;
    int m_subscript = 0;
    QAbstractButton* m_leftB = nullptr;
    QAbstractButton* m_centerB = nullptr;
    QAbstractButton* m_rightB = nullptr;
    QAbstractButton* m_justifyB = nullptr;
    int m_alignment = 0;
    QSpinBox* m_kernSpin = nullptr;
    QCheckBox* m_autoKernCB = nullptr;
    QSpinBox* m_indentSpin = nullptr;
    QSpinBox* m_lineSpacingSpin = nullptr;
    QSpinBox* m_leftMarginSpin = nullptr;
    QSpinBox* m_rightMarginSpin = nullptr;
    FontManager::FontList const* m_fonts = nullptr;
    bool m_observing = false;
    // The number fields whose value changed since it was last sent or shown from the subject.
    std::set<QSpinBox const*> m_edited;
};
