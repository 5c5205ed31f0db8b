#pragma once
// The categories strip: the open libraries as a row of book pictures in place of the library tree, the
// selected one in the middle at full size, its neighbours smaller and fainter the further they are.

// The meta-object compiler cannot read the model's C++20 headers; it needs none of them.
#ifndef Q_MOC_RUN
#include "DD_DropReceiver.h"
#include "PL_FileSpec.h"
#include "TB_BrowserInterfaces.h"
#include "UT_Id.h"
#endif

#include <QAbstractButton>
#include <QPixmap>
#include <QWidget>

#include <vector>

class GUT_CmdUI;
class QLabel;
class TB_CategoriesSelector;
class TB_RightListCtrl;

class TB_CategoriesSelectorItem : public QAbstractButton,
                                  public TB_LeftTreeCtrlItemIntr,
                                  public DD_DropReceiver
{
    Q_OBJECT
public:
    // What a template dragged over the book left behind: which template it is, whether it is previewed, and
    // the picture from before the preview.
    struct DragOpInfo
    {
        UT_Id id = UT_Id(0);
        bool accepted = false;
        QPixmap picture;
        bool hasThumbnail = false;
    };

    TB_CategoriesSelectorItem(TB_CategoriesSelector* selector, TB_ItemId id, QPixmap const& book);

    TB_ItemId GetItemId() const { return m_id; }
    QPixmap pixmap(int) const override { return m_picture; }
    void setup() override { update(); }
    void setOpen(bool) override {}
    void setPixmap(QPixmap const& picture);
    // Back to the empty book, waiting for its thumbnail.
    void ResetThumbnail();
    bool HasThumbnail() const { return m_hasThumbnail; }
    DragOpInfo const& DragState() const { return m_drag; }
    double Scale() const { return m_scale; }
    double Opacity() const { return m_opacity; }
    void SetLook(double scale, double opacity);

    DD_DropMode DragEnter(DD_DragMessage const& message, DD_DragObjectDescriptor const& descriptor) override;
    DD_DropMode DragOver(DD_DragMessage const& message, DD_DragObjectDescriptor const& descriptor) override;
    void DragLeave() override;
    bool DropObject(DD_DropMode const& mode, DD_DragObject& object) override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    DragOpInfo m_drag;
    TB_ItemId m_id;
    QPixmap m_picture;
    bool m_hasThumbnail = false;
    double m_scale = 1.0;
    double m_opacity = 1.0;
    bool m_pressed = false;
    bool m_hovered = false;
    TB_CategoriesSelector* m_selector;
};

class TB_CategoriesSelector : public QWidget, public TB_LeftTreeCtrlIntr
{
    Q_OBJECT
public:
    TB_CategoriesSelector(TB_ItemCol& items, QWidget* parent);
    ~TB_CategoriesSelector() override;

    void SetRightPane(TB_RightListCtrlIntr* list) override;
    void ConnectToAnimationSet(CAnimationSetObj* set) override { m_set = set; }
    void CrtlSyncToRootNodes() override;
    bool RemoveTBItem(TB_Node* node, UT_Id const& nodeId) override;
    bool InsertTBItem(TB_Node* node, UT_Id const& parentId) override;
    bool SetParentNameAndSort(TB_Node* node, UT_Id const& nodeId) override;
    void OpenTemplateLibrary() override;
    TB_ItemId GetSelectedItemId() const override;
    void RefreshForRemove(UT_Id const& parentId, UT_Id const& removedId) override;
    void RefreshForAdd(UT_Id const& parentId, TB_Node* node) override;
    TB_CatalogRootNode* ReloadRoot() override;

    TB_ItemElem const& GetSelectedItemElem() const;
    TB_CategoriesSelectorItem* GetItemFromGuid(UT_Id const& guid) const;
    void SelectNode(TB_Node* node);
    // One pass of Open Library over the chosen file: true when it opened or nothing was chosen, false
    // (after the message) when the dialog should be shown again.
    bool OpenLibraryFile(PL_FileSpec const& file);

    void ScrollTo(int index);
    int selectedItemNdx() const;
    std::vector<TB_CategoriesSelectorItem*> const& Items() const { return m_books; }
    QString SelectionLabel() const;
    TB_ItemId GetItemId(TB_CategoriesSelectorItem const* item) const { return item ? item->GetItemId() : 0; }
    TB_CategoriesSelectorItem* First() const { return m_books.empty() ? nullptr : m_books.front(); }
    void NotifyRight();
    // The art library's way: the list shows the templates of the first catalog of the selected library (the
    // library itself first, then its catalogs depth first) that holds any, rather than only those lying at
    // the library's top, and the first library with templates is the one selected at first.
    void SetShowsFirstFilledCatalog(bool on) { m_firstFilledCatalog = on; }
    // That catalog of a library, or null when it holds no template anywhere.
    static TB_CatalogNode* FirstFilledCatalog(TB_CatalogNode* catalog);

    // Book pictures.
    QPixmap const& EmptyBook() const { return m_emptyBook; }
    void UpdateThumbnailof(TB_CategoriesSelectorItem* book);
    QPixmap BuildCatalogPixamp(TB_ItemElem const& record) const;
    QPixmap SearchForCatalogThumb(TB_CatalogRootNode* root) const;
    static QPixmap MergeThumbnail(QPixmap const& book, QPixmap const& thumbnail);
    static QPixmap ScaleThumbnail(QPixmap const& thumbnail);
    // A template of the book's library dragged over it: its thumbnail shown in the book.
    bool UpdateThumbnailWith(TB_CategoriesSelectorItem* book, UT_Id const& templateId);
    // Dropped: that template stands for the library from now on.
    bool ResetThumbnailWith(TB_CategoriesSelectorItem* book, UT_Id const& templateId);

signals:
    void ChangeParentName(QString caption);

public slots:
    void setSelected(TB_CategoriesSelectorItem* item);
    void UpdateRight() { NotifyRight(); }
    void UpdateSelectionLabel();
    void OnCatalogClicked(bool);
    void setSelectedItemNdx(int index);

    void OnNewLibrary();
    void OnUpdateNewLibrary(GUT_CmdUI* cmdUI);
    void OnOpenLibrary();
    void OnUpdateOpenLibrary(GUT_CmdUI* cmdUI);
    void OnCloseLibrary();
    void OnUpdateCloseLibrary(GUT_CmdUI* cmdUI);
    void OnDeleteLibrary();
    void OnUpdateDeleteLibrary(GUT_CmdUI* cmdUI);
    void OnLock();
    void OnUpdateLock(GUT_CmdUI* cmdUI);
    void OnSelectNext();
    void OnUpdateSelectNext(GUT_CmdUI* cmdUI);
    void OnSelectPrev();
    void OnUpdateSelectPrev(GUT_CmdUI* cmdUI);
    void OnTbLeftContextDelete();
    void OnUpdateTbLeftContextDelete(GUT_CmdUI* cmdUI);
    void OnTbLeftContextNewCatalog() {}
    void OnUpdateTbLeftContextNewCatalog(GUT_CmdUI* cmdUI);
    void OnShowTemplatesFirstPanel() { setSelectedItemNdx(0); }
    void OnShowTemplatesSecondPanel() { setSelectedItemNdx(1); }
    void OnShowTemplatesThirdPanel() { setSelectedItemNdx(2); }
    void OnShowTemplatesFourthPanel() { setSelectedItemNdx(3); }
    void OnShowTemplatesFifthPanel() { setSelectedItemNdx(4); }
    void OnShowTemplatesSixthPanel() { setSelectedItemNdx(5); }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void Clear();
    TB_CategoriesSelectorItem* AddBook(TB_CatalogRootNode* root);
    void RemoveBook(TB_CategoriesSelectorItem* book);
    // The selected library when it is a global one, else null.
    TB_CatalogRootNode* SelectedGlobalLibrary() const;
    void LeaveEditedTemplate();
    void ClearUndo();
    void SetParentName(TB_ItemId id);
    // The library's own book picture when its folder holds one, else the empty book.
    QPixmap BookOf(TB_CatalogRootNode* root) const;
    // A thumbnail framed in the book, or shrunk to the strip's height without book pictures.
    static QPixmap Compose(QPixmap const& book, QPixmap const& thumbnail);

    CAnimationSetObj* m_set = nullptr;   // not owned
    TB_RightListCtrl* m_right = nullptr; // not owned
    TB_ItemCol& m_items;
    QPixmap m_emptyBook;
    TB_CategoriesSelectorItem* m_selected = nullptr;
    std::vector<TB_CategoriesSelectorItem*> m_books;
    QLabel* m_label;
    bool m_firstFilledCatalog = false;
    // The record of the catalog the list shows in that way; 0 when the list shows the selected library.
    TB_ItemId m_shownCatalog = 0;
};
