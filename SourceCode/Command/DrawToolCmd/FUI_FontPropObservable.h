#pragma once
// The font properties the text panel and the text tools share: the one subject holds the current
// properties; whoever changes one writes it here first and then tells every other observer which one.
#include "OB_Observable.h"
#ifndef Q_MOC_RUN
// The panels' moc reads this header; it cannot parse the concepts behind the id type.
#include "CM_ColorId.h"
#endif

#include <QColor>

struct OB_FontProperties
{
    // Position in the list of available fonts.
    unsigned int m_fontIndex = 0;
    int m_size = 0;
    bool m_bold = false;
    bool m_italic = false;
    // 0 normal, 1 subscript, 2 superscript.
    int m_subSuperscript = 0;
    // 0 left, 1 centre, 2 right, 3 justify.
    int m_alignment = 0;
    int m_kerning = 0;
    bool m_autoKerning = false;
    int m_indent = 0;
    int m_lineSpacing = 0;
    int m_leftMargin = 0;
    int m_rightMargin = 0;
    QColor m_outlineColor;
    // The fill colour of the characters.
    CM_ColorId_t m_colorId;
};

struct OB_FontPropUpdateData
{
    enum Kind : int
    {
        eAll = 0,
        eFont = 1,
        eSize = 2,
        eBold = 3,
        eItalic = 4,
        eSubSuperscript = 5,
        eAlignment = 6,
        eOutlineColor = 7,
        // The pen style's colour becomes the characters' fill colour.
        eFillColor = 8,
        eIndent = 9,
        eLineSpacing = 10,
        eLeftMargin = 11,
        eRightMargin = 12,
        eKerning = 13,
        eAutoKerning = 14,
        // Nothing changes: the panel is refreshed from the caret.
        eRefresh = 15
    };

    OB_FontPropUpdateData(int kind, bool fromPanel) : m_kind(kind), m_fromPanel(fromPanel) {}
    int m_kind;
    // Set when the panel sends a change; clear when a tool reports its text's state.
    bool m_fromPanel;
};

class FUI_FontPropObserverInterface
{
public:
    virtual ~FUI_FontPropObserverInterface() = default;
    virtual void OnUpdateFontProperties(OB_FontPropUpdateData const& data) = 0;
};

class FUI_FontPropObservable
    : public OB_Observable<FUI_FontPropObserverInterface, OB_FontPropUpdateData const,
                           &FUI_FontPropObserverInterface::OnUpdateFontProperties>
{
public:
    OB_FontProperties& Properties() { return m_properties; }
    OB_FontProperties const& Properties() const { return m_properties; }

private:
    OB_FontProperties m_properties;
};

// The subject of the program.
extern FUI_FontPropObservable FUI_GlobalFontPropObservable;
