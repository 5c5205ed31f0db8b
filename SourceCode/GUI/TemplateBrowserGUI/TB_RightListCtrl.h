#pragma once
// The template list: what the left pane's selected catalog holds (templates and library files), or the
// drawings of a project level, with thumbnails in the icon view, and the list and details views.

// The meta-object compiler cannot read the model's C++20 headers; it needs none of them.
#ifndef Q_MOC_RUN
#include "DD_DropReceiver.h"
#include "PL_FileSpec.h"
#include "TB_BrowserInterfaces.h"
#include "UI_MultipleListView.h"
#endif

#include <QImage>
#include <QPixmap>

#include <QSet>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <vector>

class AS_MediaObj;
class GR_RendererAdaptor;
class GUT_CmdUI;
class QMenu;
class QTimer;
class SR_BitMapCanvasQImage;
class SR_BitMapRenderer;
class TB_PreviewCtrl;
class TB_PropertyDialog;
class TB_RightListCtrl;
class TB_ZorvaneTemplate;
class VS_FrameRenderer;
class AS_DopeSheetDrawingObj;

class TB_RightListCtrlItem : public UI_MultipleListViewItem
{
public:
    TB_RightListCtrlItem(TB_RightListCtrl* list, TB_ItemId id);
    TB_ItemId GetItemId() const { return m_id; }
    bool IsThumbnailDone() const { return m_done; }
    void SetThumbnailDone(bool done) { m_done = done; }
    // Whether the item's stored thumbnail is still to be looked up: only the large icons show it.
    bool IsThumbnailLookupPending() const { return m_lookupPending; }
    void SetThumbnailLookupPending(bool pending) { m_lookupPending = pending; }
    int compare(UI_MultipleListViewItem const* other, int column, bool ascending) const override;

protected:
    void writeDetails() override;

private:
    TB_RightListCtrl* m_list;
    TB_ItemId m_id;
    bool m_done = false;
    bool m_lookupPending = false;
};

class TB_RightListCtrl : public UI_MultipleListView, public DD_DropReceiver, public TB_RightListCtrlIntr
{
    Q_OBJECT
public:
    static constexpr int kThumbnailSize = 80;
    static constexpr int kThumbnailTickMs = 100;

    TB_RightListCtrl(TB_ItemCol& items, TB_PreviewCtrl* preview, QWidget* parent, QWidget* overlay,
                     bool previewFlag, bool withPropertyDialog);
    ~TB_RightListCtrl() override;

    // Drag out of the list.
    QMimeData* dragObject() override;
    void startDrag(Qt::DropActions actions) override;
    // The modes a drag of the record offers; the object is null when it cannot be dragged.
    DD_DragObject* GetDragObject(TB_ItemElem const& record, DD_DropMode& mode) const;

    // Drops into the list.
    DD_DropMode DragEnter(DD_DragMessage const& message, DD_DragObjectDescriptor const& descriptor) override;
    DD_DropMode DragOver(DD_DragMessage const& message, DD_DragObjectDescriptor const& descriptor) override;
    void DragLeave() override {}
    bool DropObject(DD_DropMode const& mode, DD_DragObject& object) override;

    // Refresh interface.
    void RefreshForRename(UT_Id const& parentId, UT_Id const& nodeId) override;
    void RefreshForAdd(UT_Id const& parentId, TB_Node* node) override;
    void RefreshForRemove(UT_Id const& parentId, UT_Id const& removedId, TB_Node* node) override;
    void triggerUpdate() override { UI_MultipleListView::triggerUpdate(); }

    void SetLeftPane(TB_LeftTreeCtrlIntr* pane);
    TB_LeftTreeCtrlIntr* GetLeftPane() const { return m_leftPane; }
    void ConnectToAnimationSet(CAnimationSetObj* set);
    CAnimationSetObj* GetAnimationSet() const { return m_set; }
    TB_ItemCol& Items() const { return m_items; }
    TB_ItemId GetItemId(UI_MultipleListViewItem const* item) const;
    TB_ItemId GetSelectedItemId() const;
    TB_ItemId GetDragItemId() const { return m_dragItem; }
    TB_ItemId GetLeftPaneSelectedItemId() const;
    TB_ItemId GetParentItemId() const { return m_parent; }
    void Refresh(TB_ItemId id, bool keepPreview);
    void Update(TB_ItemId id);
    void SetParentSelectedItemId(TB_ItemId const& id) { Refresh(id, true); }
    void ClearListCtrl();
    TB_RightListCtrlItem* AddItem(TB_Node* node);
    TB_RightListCtrlItem* AddItem(TB_ItemElem const& level, DopeSheetDrawingId const& drawing);
    TB_RightListCtrlItem* ItemOf(TB_ItemId id) const;
    int Compare(TB_RightListCtrlItem const* a, TB_RightListCtrlItem const* b, int column) const;
    // The name, and the details view's columns (now in the details mode, else when first needed).
    void SetItemText(TB_RightListCtrlItem* item) const;
    void SetItemDetails(TB_RightListCtrlItem* item) const;
    QString GetItemText(TB_RightListCtrlItem const* item) const;
    void RefreshAllItem(bool keepPreview);
    static void ensureWidgetStackChildVisible(QWidget* widget);
    // The "Last Modified" cell: a date from seconds since 1970, empty for -1.
    static QString FormatModifTime(long seconds, QString const& pattern);

    // The art-library panel's settings.
    void SetCopyDisabled(bool disabled) { m_copyDisabled = disabled; }
    void SetPasteDisabled(bool disabled) { m_pasteDisabled = disabled; }
    void SetDuplicateNamesAllowed(bool allowed) { m_duplicatesAllowed = allowed; }
    void SetContextMenuDisabled(bool disabled) { m_contextMenuDisabled = disabled; }

    // Whether a chosen file is a movie protected against import, which an import skips. The movie services
    // sit above the browser; the program installs their check at start-up. Without one nothing is skipped.
    using ProtectedMovieCheck = bool (*)(PL_FileSpec const& file);
    static void SetProtectedMovieCheck(ProtectedMovieCheck check);

    // Editing.
    bool ImportFiles(std::vector<PL_FileSpec> const& files, UT_String const& undoLabel);
    void DeleteSelection();
    void EditMediaNode(TB_ItemId id);

    // Thumbnails.
    bool RenderTemplateThumbnail(TB_Node* node, bool force);
    bool RenderDrawingThumbnail(AS_DopeSheetDrawingObj* drawing, CDopeSheetObj* scene, bool force);
    bool SaveTemplateThumbnailOndisk(TB_Node* node, PL_FileSpec const& png, QPixmap const& pixmap,
                                     bool overwrite);
    // The node's thumbnail: its stored picture, or a render (stored beside the template). With noRender a
    // stored picture older than its template is given as it is, and `stale`, when given, says so.
    QPixmap GetItemPixmaps(TB_Node* node, bool noRender, bool* stale = nullptr);
    void SetItemPixmaps(TB_RightListCtrlItem* item, bool reuseCachedDrawing, bool placeholderOnly);
    bool IsThumbnailGenerationNeeded(TB_RightListCtrlItem* item, bool) const;
    void RemoveFromPixmapCache(TB_Node* node);
    void RemoveFromPixmapCache(TB_ItemElem const& record);
    void CleanCatalogPixmapCache();
    // Where a node's thumbnail lies: its library's folder and its own name with "png"; invalid when none.
    static PL_FileSpec ThumbnailFileOf(TB_Node const* node);
    bool IsGeneratingThumbnails() const { return m_running; }
    int ThumbnailsToDo() const { return m_pending; }
    int ThumbnailsDone() const { return m_progress; }
    int RenderCount() const { return m_renders; }
    // How many times a template's content was read to draw its thumbnail: a template drawn again unchanged
    // is drawn from what was read before.
    int TemplateReadCount() const { return m_templateReads; }
    // How many strokes the thumbnails' drawing flattened: a kept content drawn again flattens none.
    std::uint64_t FlattenedStrokeCount() const;
    // How many regions the thumbnails' drawing outlined in pixels: a kept content drawn again outlines none.
    std::uint64_t OutlinedRegionCount() const;
    QImage CanvasImage() const;
    TB_PropertyDialog* GetPropertyDialog() const { return m_propertyDialog; }

signals:
    void GenerateThumbnails();

public slots:
    void OnViewLargeIcon();
    void OnViewList();
    void OnViewDetails();
    void OnUpdateViewLargeIcon(GUT_CmdUI* cmdUI);
    void OnUpdateViewList(GUT_CmdUI* cmdUI);
    void OnUpdateViewDetails(GUT_CmdUI* cmdUI);
    void OnModeChanged();
    void OnRefresh();
    void OnUpdateRefresh(GUT_CmdUI* cmdUI);
    void OnSelectionChanged(UI_MultipleListViewItem* item);
    void OnDoubleClicked(UI_MultipleListViewItem* item);
    void OnContextMenuRequested(UI_MultipleListViewItem* item, QPoint const& position, int column);
    void OnTbContextProperties();
    void OnUpdateTbContextProperties(GUT_CmdUI* cmdUI);
    void OnGenerateThumbnails();
    void OnItemRenamed(UI_MultipleListViewItem* item, int column, QString const& text);
    void OnContextRename();
    void OnUpdateContextRename(GUT_CmdUI* cmdUI);
    void OnClear();
    void OnUpdateClear(GUT_CmdUI* cmdUI);
    void OnImport();
    void OnUpdateImport(GUT_CmdUI* cmdUI);
    void OnContextEdit();
    void OnUpdateContextEdit(GUT_CmdUI* cmdUI);
    void OnTbReturnToScene();
    void OnUpdateTbReturnToScene(GUT_CmdUI* cmdUI);
    void copy();
    void updateCopy(GUT_CmdUI* cmdUI);
    void paste();
    void updatePaste(GUT_CmdUI* cmdUI);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void SortOrder(std::vector<UI_MultipleListViewItem*>& items, int column, bool ascending) const override;
    void PrepareLargeIcons() override;

private:
    void CreateMenus();
    void ConnectDropReceiver();
    QColor Background() const;
    void ClearCanvas();
    void EditAgain(TB_RightListCtrlItem* item);
    // ThumbnailFileOf, through the folder seen while the list is refilled.
    PL_FileSpec ThumbnailFileFor(TB_Node const* node) const;
    // Reads the template folder of the catalog's library once, for the thumbnails looked up next.
    void SeeFolderOf(TB_ItemElem const& catalog);
    // The stored thumbnails of the items listed while another mode showed, looked up all together.
    void LookUpPendingThumbnails();
    // The content to draw a template's thumbnail from, for a template the project holds no media of: what
    // was read for it before when its bytes are still those, else read now. A content that cannot be kept
    // is handed over in `unkept`, for this picture only.
    AS_MediaObj* ThumbnailContentOf(TB_ZorvaneTemplate& node, std::unique_ptr<AS_MediaObj>& unkept);

    TB_ItemCol& m_items;
    TB_PreviewCtrl* m_preview;                 // not owned
    TB_LeftTreeCtrlIntr* m_leftPane = nullptr; // not owned
    TB_PropertyDialog* m_propertyDialog = nullptr;
    CAnimationSetObj* m_set = nullptr; // not owned
    TB_ItemId m_parent = 0;
    TB_ItemId m_dragItem = 0;
    bool m_dragging = false;
    AS_DopeSheetId m_returnScene;
    TB_ItemId m_editedTemplate = 0;
    QWidget* m_overlay;
    bool m_previewFlag;
    bool m_copyDisabled = false;
    bool m_pasteDisabled = false;
    bool m_duplicatesAllowed = false;
    bool m_contextMenuDisabled = false;
    QMenu* m_contextMenu = nullptr;
    // Above 0 while the list writes its items' texts and pictures: the views report those as renames.
    mutable int m_writing = 0;
    std::unique_ptr<SR_BitMapCanvasQImage> m_canvas;
    std::unique_ptr<SR_BitMapRenderer> m_renderer;
    std::unique_ptr<VS_FrameRenderer> m_frameRenderer;
    QTimer* m_timer;
    bool m_running = false;
    int m_pending = 0;
    int m_progress = 0;
    int m_renders = 0;
    int m_templateReads = 0;
    // The contents of the templates drawn last, most recent first, each with what identifies the bytes it
    // was read from (the node's file as it stands on disk, or the node's own bytes, which are replaced and
    // never changed). Read only to be drawn: nothing edits them, and none refers back to its node.
    struct ReadTemplate;
    std::vector<ReadTemplate> m_readTemplates;
    // Keyed by the thumbnail's path for library nodes and by the drawing's GUID for drawings.
    std::map<QString, QPixmap> m_pixmapCache;
    // While the list is refilled: the template folder of the shown library, found to be a folder once, and
    // the names in it, so that the items' thumbnails ask the file system nothing more each.
    struct SeenFolder
    {
        TB_CatalogRootNode const* root = nullptr;
        PL_FileSpec folder;
        QSet<QString> names;
    };
    std::optional<SeenFolder> m_seenFolder;
    QPixmap m_icons[9];
};
