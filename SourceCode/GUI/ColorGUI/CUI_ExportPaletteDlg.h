#pragma once
// Chooses which palettes of the scene's palette list go into a palette file and where the file goes: a check
// list of all palettes (hidden ones too; only the current one checked at first), Select All and Clear All,
// and the destination with Browse. OK checks the path, asks before overwriting, and remembers the folder.

// moc cannot read <compare>, which the model's id types use: it is kept from the model headers, which
// declare nothing it needs.
#ifndef Q_MOC_RUN
#include "CM_ColorId.h"
#include "PL_FileSpec.h"
#endif
#include "UI_DialogController.h"

#include <QListWidget>
#include <list>

class CM_Palette;
class CM_PaletteList;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

class PaletteListBoxItem : public QWidget
{
    Q_OBJECT

public:
    PaletteListBoxItem(QWidget* parent, CM_Palette* palette);
    void FinishCreate();
    CM_Palette* GetPalette() const { return m_palette; }
    bool IsChecked() const { return m_checked; }
    void SetChecked(bool on);
    QCheckBox* CheckBox() const { return m_checkBox; }

public slots:
    void OnPressCheckBox(int state);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    CM_Palette* m_palette;
    QCheckBox* m_checkBox;
    QLabel* m_label;
    bool m_checked = true;
    bool m_hovered = false;
};

class CUI_ExportPaletteList : public QListWidget
{
    Q_OBJECT

public:
    CUI_ExportPaletteList(QWidget* parent, char const* name);
    void SetPalette(CM_PaletteList* list);
    void CkeckAll(bool on);
    void CheckPalette(CM_ColorId_t const& id, bool exclusive);
    void getCheckedPaletteIDLst(std::list<CM_ColorId_t>& ids) const;
    PaletteListBoxItem* Row(int row) const;

private:
    CM_PaletteList* m_list = nullptr;
};

class CUI_ExportPaletteDlg : public UI_DialogController
{
    Q_OBJECT

public:
    CUI_ExportPaletteDlg(QWidget* parent, CM_PaletteList* list, CM_ColorId_t& paletteId);
    void getPaletteIDLst(std::list<CM_ColorId_t>& ids) const;
    void getFileSpec(PL_FileSpec& file) const { file = m_file; }
    QLineEdit* Destination() const { return m_destination; }
    CUI_ExportPaletteList* PaletteList() const { return m_paletteList; }

public slots:
    void OnPressSelectAll(bool);
    void OnPressClearAll(bool);
    void OnPressBrowse(bool);
    void Accept() override;

private:
    QPushButton* m_selectAll = nullptr;
    QPushButton* m_clearAll = nullptr;
    QPushButton* m_browse = nullptr;
    QLineEdit* m_destination = nullptr;
    CUI_ExportPaletteList* m_paletteList = nullptr;
    CM_ColorId_t& m_paletteId;
    PL_FileSpec m_file;
};
