#pragma once
// The favourite colours panel: a set of colour pots and a colour spectrum. Exactly one pot is current and its
// colour is the drawing colour; a click makes a pot current, a drag on the spectrum recolours the current pot
// (one undo step on release), a double click edits the pot in the colour picker, and a drawing colour chosen
// elsewhere selects the pot of that colour or recolours the current one.

// moc cannot read <compare>, which the model's id types use: it is kept from the model headers, which
// declare nothing it needs.
#ifndef Q_MOC_RUN
#include "CM_PaletteListObserverInterface.h"
#include "CM_Rgba.h"
#include "CUI_ColorPickerCtrl.h"
#include "GR_GlobalPenStyleObservable.h"
#endif
#include "GUT_PropertyPanel.h"

#include <QList>
#include <QObject>
#include <functional>

class CUI_ColorPreview;
class QIODevice;
class CUI_ColorSampling;
class CUI_FavoriteColor;
class CUI_MainColorPickerMgr;
class WUI_DocumentInterface;

class CUI_MainColorPickerMgr : public QObject,
                               public GR_PenStyleObserverInterface,
                               public CUI_ColorPickerListener
{
    Q_OBJECT

public:
    CUI_MainColorPickerMgr(QWidget* parent, QList<CUI_FavoriteColor*> const& pots);
    ~CUI_MainColorPickerMgr() override;

    virtual void FinishCreate();
    void OnUpdatePenstyleEditor(OB_PenStyleUpdateData const& data) override;
    void OnAdvancedColorPickerClosed(CM_SingleVersionColor const& colour) override;
    void OnColorPickerChange(CM_SingleVersionColor const&) override {}
    void OnColorTypeChange(bool) override {}
    virtual void OnColorChanged();
    // Reads a favourite colours file: the root's children pair up with the pots in order.
    void Load(UT_String const& path);
    // The same from bytes already open for reading.
    void LoadFrom(QIODevice& device);

    CUI_FavoriteColor* Current() const { return m_current; }
    QList<CUI_FavoriteColor*> const& Pots() const { return m_favorites; }
    CM_Rgba const& LastColor() const { return m_lastColor; }

    // Where the drawing colour goes and the undo steps are kept; the panel sets them from its document.
    static void SetColorSink(std::function<void(CM_Rgba const&)> sink);
    // The document whose undo history and palettes the manager uses; null without one.
    void SetDocument(WUI_DocumentInterface* doc) { m_doc = doc; }

public slots:
    void OnFavColorSelected(bool);
    void EditSelectedColor();

protected:
    QList<CUI_FavoriteColor*> m_favorites;
    CUI_FavoriteColor* m_current = nullptr;
    CM_Rgba m_lastColor{0, 0, 0, 255};
    CM_Rgba m_pickedColor{0, 0, 0, 255};
    bool m_editingInPicker = false;
    WUI_DocumentInterface* m_doc = nullptr;
    bool m_observing = false;
};

class CUI_MainColorPickerMgrEx : public CUI_MainColorPickerMgr
{
    Q_OBJECT

public:
    CUI_MainColorPickerMgrEx(QWidget* parent, CUI_ColorSampling* sampler, CUI_ColorPreview* preview,
                             QList<CUI_FavoriteColor*> const& pots);
    void FinishCreate() override;
    void OnColorChanged() override;
    CUI_ColorSampling* Sampler() const { return m_sampler; }

public slots:
    void OnNewSelectedColor();
    void OnIntermediateColorSelected();
    void OnAdvancedColorSelected();

private:
    CUI_ColorSampling* m_sampler;
    CUI_ColorPreview* m_preview;
};

class CUI_FavoriteColorDlg : public GUT_PropertyPanel,
                             public GR_PenStyleObserverInterface,
                             public CM_PaletteListObserverInterface
{
    Q_OBJECT

public:
    CUI_FavoriteColorDlg(QWidget* parent, char const* name);
    // Builds the panel from its form; null when the form cannot be built.
    static CUI_FavoriteColorDlg* loader(QWidget* parent);

    void FinishCreate() override;
    void Refresh() override {}
    void SetWorkingDoc(WUI_DocumentInterface* doc) override;
    void OnUpdatePenstyleEditor(OB_PenStyleUpdateData const&) override {}
    void OnUpdatePaletteList(CM_PaletteListData const&) override {}
    void OnUpdateDopeSheetObj(AS_DopeSheetUpdateData const&) override {}
    CUI_MainColorPickerMgrEx* Manager() const { return m_manager; }

public slots:
    void OnEditCurrentColor();

private:
    CUI_MainColorPickerMgrEx* m_manager = nullptr;
};
