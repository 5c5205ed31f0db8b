#pragma once
// The compact art library beside the drawing tools: the categories strip choosing a library and the
// template list showing it, sharing one collection of item records.

// The meta-object compiler cannot read the model's C++20 headers; it needs none of them.
#ifndef Q_MOC_RUN
#include "TB_ItemRecords.h"
#endif

#include <QWidget>

class DT_DrawingToolManager;
class TB_CatalogNode;
class GUT_CmdUI;
class TB_CategoriesSelector;
class TB_RightListCtrl;

class TB_ArtLibrary : public QWidget
{
    Q_OBJECT
public:
    // The most templates a catalog holds before the panel asks for a new one.
    static constexpr int kMaxTemplates = 95;

    TB_ArtLibrary(DT_DrawingToolManager* tools, QWidget* parent);
    ~TB_ArtLibrary() override;

    void ConnectToAnimationSet(CAnimationSetObj* set);
    // Writes every modified library; only what was written counts as saved. False, with the failure shown,
    // when the save did not go through: the libraries stay modified.
    bool SaveTemplates();
    // Whether the panel saves the modified libraries when it goes (the default). A panel that goes with a
    // document whose close has already asked the user about the libraries leaves them as the answer left
    // them.
    void SetSaveOnDestruction(bool save) { m_saveOnDestruction = save; }

    TB_RightListCtrl* GetRightList() const { return m_list; }
    TB_CategoriesSelector* GetSelector() const { return m_selector; }

public slots:
    void ImportTemplate();
    void UpdateImportTemplate(GUT_CmdUI* cmdUI);
    void ExportTemplate();
    void UpdateExportTemplate(GUT_CmdUI* cmdUI);
    void UpdateAll() {}
    void UpdateFavProjects() {}

protected:
    // Libraries opened or made since the panel was last shown (in the library browser, say) show when it is
    // shown again.
    void showEvent(QShowEvent* event) override;

private:
    // The catalog the list shows when a new template can go into it (its library has write access), or null.
    TB_CatalogNode* WritableShownCatalog() const;
    CAnimationSetObj* m_set = nullptr;
    DT_DrawingToolManager* m_tools; // not owned
    TB_ItemCol m_items;
    TB_RightListCtrl* m_list = nullptr;
    TB_CategoriesSelector* m_selector = nullptr;
    bool m_saveOnDestruction = true;
};
