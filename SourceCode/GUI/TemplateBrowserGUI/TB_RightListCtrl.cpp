#include "TB_RightListCtrl.h"

#include "AS_CellIterator.h"
#include "AS_CommonDrawingLevel.h"
#include "AS_CompositionOrder.h"
#include "AS_DecoratorDrawingDrawer.h"
#include "AS_DopeSheetDrawingObj.h"
#include "AS_DopeSheetNotif.h"
#include "AS_DrawingLevelObj.h"
#include "AS_MediaObj.h"
#include "CAnimationSetObj.h"
#include "CDatabaseManager.h"
#include "CDopeSheetObj.h"
#include "DB_ErrorLog.h"
#include "DB_Exception.h"
#include "DB_SaveLog.h"
#include "DD_DragFileDescriptor.h"
#include "DD_DragLevelDescriptor.h"
#include "DD_DragPayloadObjects.h"
#include "DD_DrawingDragAdapter.h"
#include "DD_QtDragSource.h"
#include "GR_TopologyEngine.h"
#include "GUT_ActionTarget.h"
#include "GUT_CmdUI.h"
#include "RM_GuiResource.h"
#include "RM_RenderResource.h"
#include "SR_BitMapCanvas.h"
#include "SR_BitMapRenderer.h"
#include "TB_CatalogRootNode.h"
#include "TB_Commands.h"
#include "TB_FileNodes.h"
#include "TB_PreviewCtrl.h"
#include "TB_PropertyDialog.h"
#include "TB_Utilities.h"
#include "TB_ZorvaneTemplate.h"
#include "TemplateBrowserTr.h"
#include "UI_DialogController.h"
#include "UT_MessageHandler.h"
#include "UT_UndoRedoManager.h"
#include "VS_FrameRenderer.h"
#include "VS_RGBA.h"
#include "VS_RenderUtil.h"

#include <QApplication>
#include <QCollator>
#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenu>
#include <QMimeData>
#include <QResizeEvent>
#include <QSignalBlocker>
#include <QTimer>

#include <algorithm>
#include <ctime>
#include <dirent.h>
#include <limits>
#include <memory>
#include <optional>
#include <string>

namespace
{
char const* const kIconFiles[9] = {
    "icons/TemplateBrowserLib/small_bitmap.png", "icons/TemplateBrowserLib/small_drawing.png",
    "icons/TemplateBrowserLib/small_error.png",  "icons/TemplateBrowserLib/small_movie.png",
    "icons/TemplateBrowserLib/small_sound.png",  "icons/TemplateBrowserLib/small_template.png",
    "icons/TemplateBrowserLib/large_error.png",  "icons/TemplateBrowserLib/large_movie.png",
    "icons/TemplateBrowserLib/large_sound.png",
};
enum Icon
{
    kSmallBitmap,
    kSmallDrawing,
    kSmallError,
    kSmallMovie,
    kSmallSound,
    kSmallTemplate,
    kLargeError,
    kLargeMovie,
    kLargeSound
};

long ModifTimeOf(TB_Node* node)
{
    auto* const file = dynamic_cast<TB_TemplateNode*>(node);
    return file ? file->GetModifTime() : -1;
}

QString DrawingKey(TB_ItemElem const& record)
{
    return QStringLiteral("drawing:%1:%2:%3")
        .arg(record.GetSceneId().GetId())
        .arg(record.GetLevelId().GetId())
        .arg(record.GetDrawingId().GetId());
}

// Counts the list's own writes for their duration.
class Writing
{
public:
    Writing(int& depth, UI_MultipleListView const& list)
        : m_depth(depth), m_icons(list.GetIconView()), m_details(list.GetListViewAsItStands())
    {
        ++m_depth;
    }
    ~Writing() { --m_depth; }
    Writing(Writing const&) = delete;
    Writing& operator=(Writing const&) = delete;

private:
    int& m_depth;
    // The views' change signals say nothing the list does not know while it writes.
    QSignalBlocker m_icons;
    QSignalBlocker m_details;
};

// The names of a folder's entries, read as they stand (no entry is looked at).
QSet<QString> NamesIn(PL_FileSpec const& folder)
{
    QSet<QString> names;
    if (DIR* const dir = ::opendir(folder.GetUTF8Path().c_str()))
    {
        while (dirent const* const entry = ::readdir(dir))
            names.insert(QFile::decodeName(entry->d_name));
        ::closedir(dir);
    }
    return names;
}

void ErrorBox(int kind, QString const& title, QString const& text)
{
    UT_MessageBox(kind, UT_String(title), UT_String(text));
}

// How many templates' contents the list keeps for drawing their thumbnails again, and how many of their
// bytes at most: a content read takes some seven times the bytes it was read from.
constexpr std::size_t kReadTemplatesKept = 32;
constexpr qint64 kReadTemplateBytesKept = qint64(2) << 20;

// What a template's content is read from: the bytes the node holds (replaced, never changed), or, when it
// holds none, its file as it stands on disk now. None when the node has neither.
struct TemplateBytes
{
    UT_Id node;
    std::shared_ptr<TB_TemplateNode::Bytes const> bytes;
    QString file;
    qint64 modified = 0;
    qint64 changed = 0;
    qint64 size = -1;
    bool operator==(TemplateBytes const&) const = default;
    qint64 Weight() const { return bytes ? qint64(bytes->size()) : size; }
};

std::optional<TemplateBytes> TemplateBytesOf(TB_ZorvaneTemplate const& node)
{
    if (node.HasFailToLoad())
        return std::nullopt;
    TemplateBytes source;
    source.node = node.GetId();
    source.bytes = node.ShareContents();
    if (source.bytes)
        return source;
    QFileInfo const file(node.GetFileName().GetFilePath().ToQString());
    if (!file.isFile())
        return std::nullopt;
    source.file = file.absoluteFilePath();
    source.modified = file.lastModified().toMSecsSinceEpoch();
    source.changed = file.metadataChangeTime().toMSecsSinceEpoch();
    source.size = file.size();
    return source;
}

// Whether the content's thumbnail is the drawing of its one visible drawing level, which drawing it again
// leaves as it is. A scene is drawn through its default camera, which the drawing adds to it, and may show
// other templates, which may have changed since: such a content is read for each picture.
bool IsDrawnAsOneDrawing(AS_MediaObj const& media)
{
    AS_CellIterator iterator;
    if (!media.GetCellIterator(iterator) || !iterator.GetCompOrder())
        return false;
    AS_SPCompositionOrder const* const order = iterator.GetCompOrder();
    return order->GetVisibleSize(AS_COVisIdx::eAllGroup) == 1 &&
           dynamic_cast<AS_DrawingLevelObj*>(order->GetLevelVisiblePtr(AS_COVisIdx::eAllGroup, 0)) != nullptr;
}
} // namespace

struct TB_RightListCtrl::ReadTemplate
{
    TemplateBytes source;
    std::unique_ptr<AS_MediaObj> content;
};

TB_RightListCtrlItem::TB_RightListCtrlItem(TB_RightListCtrl* list, TB_ItemId id)
    : UI_MultipleListViewItem(list), m_list(list), m_id(id)
{
}

void TB_RightListCtrlItem::writeDetails()
{
    m_list->SetItemDetails(this);
}

int TB_RightListCtrlItem::compare(UI_MultipleListViewItem const* other, int column, bool) const
{
    return m_list->Compare(this, static_cast<TB_RightListCtrlItem const*>(other), column);
}

TB_RightListCtrl::TB_RightListCtrl(TB_ItemCol& items, TB_PreviewCtrl* preview, QWidget* parent,
                                   QWidget* overlay, bool previewFlag, bool withPropertyDialog)
    : UI_MultipleListView(parent, "Template Browser Right List Ctrl"), m_items(items), m_preview(preview),
      m_overlay(overlay), m_previewFlag(previewFlag), m_canvas(std::make_unique<SR_BitMapCanvasQImage>()),
      m_renderer(std::make_unique<SR_BitMapRenderer>(true, true, false, false, true, true, false)),
      m_frameRenderer(std::make_unique<VS_FrameRenderer>()), m_timer(new QTimer(this))
{
    setObjectName(QStringLiteral("Template Browser Right List Ctrl"));
    setMode(List);
    for (int i = 0; i < 9; ++i)
        m_icons[i] = QPixmap::fromImage(RM_RenderResource::RM_LoadImage(UT_String(kIconFiles[i])));
    AddSupportedObject(*DD_DragLevelDescriptorList::s_pObjectType);
    AddSupportedObject(*DD_DragTemplateFileDescriptor::s_pObjectType);
    AddSupportedObject(*DD_DragImageFileDescriptor::s_pObjectType);
    AddSupportedObject(*DD_DragMovieFileDescriptor::s_pObjectType);
    AddSupportedObject(*DD_DragSoundFileDescriptor::s_pObjectType);
    ConnectDropReceiver();
    m_frameRenderer->Setup(true, kThumbnailSize, kThumbnailSize, m_canvas.get(), nullptr, m_renderer.get(),
                           32);
    // The renderer draws the drawings of templates as the editors show them.
    m_frameRenderer->SetDrawingDrawer(&AS_DecoratorDrawingDrawer::Instance());
    struct Column
    {
        char const* header;
        int width;
        int alignment;
    } const columns[] = {
        {QT_TRANSLATE_NOOP("TB_RightListCtrl", "Name"), 120, Qt::AlignLeft},
        {QT_TRANSLATE_NOOP("TB_RightListCtrl", "Type"), 60, Qt::AlignLeft},
        {QT_TRANSLATE_NOOP("TB_RightListCtrl", "Size"), 60, Qt::AlignRight},
        {QT_TRANSLATE_NOOP("TB_RightListCtrl", "Last Modified"), 100, Qt::AlignHCenter},
        {QT_TRANSLATE_NOOP("TB_RightListCtrl", "Version"), 50, Qt::AlignLeft},
        {QT_TRANSLATE_NOOP("TB_RightListCtrl", "Artist Name"), 96, Qt::AlignLeft},
        {QT_TRANSLATE_NOOP("TB_RightListCtrl", "Copyright"), 96, Qt::AlignLeft},
    };
    for (int i = 0; i < 7; ++i)
    {
        addColumn(TemplateBrowserTr::TB_RightListCtrl::tr(columns[i].header), columns[i].width);
        setColumnAlignment(i, columns[i].alignment);
    }
    if (withPropertyDialog)
        m_propertyDialog = new TB_PropertyDialog(this);
    GUT_ActionTargetList::RegisterTarget(this);
    CreateMenus();
    connect(this, &TB_RightListCtrl::GenerateThumbnails, this, &TB_RightListCtrl::OnGenerateThumbnails,
            Qt::QueuedConnection);
    connect(this, qOverload<UI_MultipleListViewItem*>(&UI_MultipleListView::selectionChanged), this,
            &TB_RightListCtrl::OnSelectionChanged);
    connect(this, &UI_MultipleListView::doubleClicked, this,
            [this](UI_MultipleListViewItem* item, QPoint, int) { OnDoubleClicked(item); });
    connect(this, &UI_MultipleListView::contextMenuRequested, this,
            &TB_RightListCtrl::OnContextMenuRequested);
    connect(this, &UI_MultipleListView::itemRenamed, this, &TB_RightListCtrl::OnItemRenamed);
    connect(this, &UI_MultipleListView::modeChanged, this, &TB_RightListCtrl::OnModeChanged);
    connect(m_timer, &QTimer::timeout, this, &TB_RightListCtrl::OnGenerateThumbnails);
    setSelectionMode(Single);
}

TB_RightListCtrl::~TB_RightListCtrl()
{
    GUT_ActionTargetList::UnregisterTarget(this);
    m_timer->stop();
    ClearList();
}

void TB_RightListCtrl::CreateMenus()
{
    UI_Accelerators const* registry = UI_DialogController::ActionRegistry();
    if (!registry)
        return;
    RM_GuiResource::MenuMap menus;
    try
    {
        RM_GuiResource::RM_LoadMenus(UT_String("template_browser_right_menus.xml"), *registry, this, &menus);
    }
    catch (std::exception const&)
    {
        return;
    }
    if (m_contextMenuDisabled)
        return;
    auto const found = menus.find(UT_String(QCoreApplication::translate("Menu", "context")));
    if (found != menus.end())
        m_contextMenu = found->second.menu;
}

void TB_RightListCtrl::ConnectDropReceiver()
{
    if (QWidget* const port = viewport())
        ConnectTo(DD_QtComponent(port));
}

void TB_RightListCtrl::ConnectToAnimationSet(CAnimationSetObj* set)
{
    // Contents read under another project are read again under this one.
    if (set != m_set)
        m_readTemplates.clear();
    m_set = set;
}

void TB_RightListCtrl::SetLeftPane(TB_LeftTreeCtrlIntr* pane)
{
    if (pane)
        m_leftPane = pane;
}

TB_ItemId TB_RightListCtrl::GetItemId(UI_MultipleListViewItem const* item) const
{
    auto const* const ours = dynamic_cast<TB_RightListCtrlItem const*>(item);
    return ours ? ours->GetItemId() : 0;
}

TB_ItemId TB_RightListCtrl::GetSelectedItemId() const
{
    return GetItemId(selectedItem());
}

TB_ItemId TB_RightListCtrl::GetLeftPaneSelectedItemId() const
{
    return m_leftPane ? m_leftPane->GetSelectedItemId() : m_parent;
}

TB_RightListCtrlItem* TB_RightListCtrl::ItemOf(TB_ItemId id) const
{
    for (int row = 0; row < count(); ++row)
        if (auto* const item = dynamic_cast<TB_RightListCtrlItem*>(itemAt(row));
            item && item->GetItemId() == id)
            return item;
    return nullptr;
}

void TB_RightListCtrl::Refresh(TB_ItemId id, bool keepPreview)
{
    m_parent = id;
    if (!m_items.At(id).GetNode() && mode() == Details)
        setMode(List);
    RefreshAllItem(keepPreview);
}

void TB_RightListCtrl::Update(TB_ItemId id)
{
    Refresh(id, false);
    if (count())
        setCurrentItem(itemAt(0));
}

void TB_RightListCtrl::ClearListCtrl()
{
    for (int row = 0; row < count(); ++row)
        if (TB_ItemId const id = GetItemId(itemAt(row)))
        {
            if (m_preview && m_preview->GetSelectedItemId() == id)
                m_preview->ClearSelection();
            m_items.RemoveItem(id);
        }
    // The items, not only their entries in the views: the list owns them.
    ClearList();
}

TB_RightListCtrlItem* TB_RightListCtrl::AddItem(TB_Node* node)
{
    Writing const writing(m_writing, *this);
    auto* const item = new TB_RightListCtrlItem(this, m_items.Add(TB_ItemElem(node)));
    SetItemText(item);
    SetItemPixmaps(item, false, true);
    item->setRenameEnabled(0, true);
    item->setDragEnabled(true);
    return item;
}

TB_RightListCtrlItem* TB_RightListCtrl::AddItem(TB_ItemElem const& level, DopeSheetDrawingId const& drawing)
{
    Writing const writing(m_writing, *this);
    auto* const item = new TB_RightListCtrlItem(this, m_items.Add(TB_ItemElem(level, drawing)));
    SetItemText(item);
    SetItemPixmaps(item, true, true);
    item->setRenameEnabled(0, true);
    item->setDragEnabled(true);
    return item;
}

QString TB_RightListCtrl::GetItemText(TB_RightListCtrlItem const* item) const
{
    TB_ItemElem const& record = m_items.At(item ? item->GetItemId() : 0);
    if (TB_Node* const node = record.GetNode())
        return node->GetName().ToQString();
    if (AS_DopeSheetDrawingObj* const drawing = record.GetDrawingObj())
        return drawing->GetNameSuffix().ToQString();
    return {};
}

void TB_RightListCtrl::SetItemText(TB_RightListCtrlItem* item) const
{
    Writing const writing(m_writing, *this);
    TB_ItemElem const& record = m_items.At(item->GetItemId());
    item->setText(0, GetItemText(item));
    TB_Node* const node = record.GetNode();
    if (!node)
        return;
    // A file's properties (size, version, artist) come from its file the first time one is read, and a later
    // save counts on their being loaded: the list has them read as it lists, whichever view shows.
    node->GetSize();
    // Six texts an item, which only the details view shows: an item listed in another view writes them
    // once that view first shows.
    if (mode() == Details)
        SetItemDetails(item);
    else
        item->deferDetails();
}

void TB_RightListCtrl::SetItemDetails(TB_RightListCtrlItem* item) const
{
    Writing const writing(m_writing, *this);
    TB_Node* const node = m_items.At(item->GetItemId()).GetNode();
    if (!node)
        return;
    item->setText(1, node->GetFileTypeAsString().ToQString());
    item->setText(2, QString::number(static_cast<unsigned long>(node->GetSize())));
    item->setText(3,
                  FormatModifTime(ModifTimeOf(node), TemplateBrowserTr::TB_RightListCtrl::tr("dd/MM/yyyy")));
    auto* const zvt = dynamic_cast<TB_ZorvaneTemplate*>(node);
    item->setText(4, zvt ? QString::fromStdString(zvt->GetVersion()) : QString());
    item->setText(5, node->GetArtistName().ToQString());
    item->setText(6, node->GetCopyright().ToQString());
}

int TB_RightListCtrl::Compare(TB_RightListCtrlItem const* a, TB_RightListCtrlItem const* b, int column) const
{
    TB_ItemElem const& ra = m_items.At(a->GetItemId());
    TB_ItemElem const& rb = m_items.At(b->GetItemId());
    TB_Node* const na = ra.GetNode();
    TB_Node* const nb = rb.GetNode();
    auto sign = [](long long v) { return v < 0 ? -1 : v > 0 ? 1 : 0; };
    if (na && nb)
        switch (column)
        {
        case 0:
            return UT_CompareNoCase(na->GetName(), nb->GetName());
        case 1:
            return sign(static_cast<long long>(na->GetFileType()) - nb->GetFileType());
        case 2:
            return na->GetSize() - nb->GetSize();
        case 3:
            return sign(static_cast<long long>(ModifTimeOf(na)) - ModifTimeOf(nb));
        case 4:
        {
            auto* const ta = dynamic_cast<TB_ZorvaneTemplate*>(na);
            auto* const tb = dynamic_cast<TB_ZorvaneTemplate*>(nb);
            if (!ta || !tb)
                return ta ? 1 : tb ? -1 : 0;
            return UT_CompareNoCase(UT_String(ta->GetVersion().c_str()), UT_String(tb->GetVersion().c_str()));
        }
        case 5:
            return UT_CompareNoCase(na->GetArtistName(), nb->GetArtistName());
        case 6:
            return UT_CompareNoCase(na->GetCopyright(), nb->GetCopyright());
        default:
            return 0;
        }
    if (ra.GetAnimationSet() && rb.GetAnimationSet())
        return UT_CompareNoCase(UT_String(GetItemText(a)), UT_String(GetItemText(b)));
    return 0;
}

void TB_RightListCtrl::SortOrder(std::vector<UI_MultipleListViewItem*>& items, int column,
                                 bool ascending) const
{
    // By name, the library's files compare as Compare compares them (UT_CompareNoCase), but through each
    // name's collation key, taken once, instead of through the collator in every comparison.
    struct Keyed
    {
        UI_MultipleListViewItem* item;
        QString name;
        QCollatorSortKey key;
        // The name in lower case when it is all ASCII: case ignored, such names compare as these bytes
        // compare, without each character being folded again in every comparison.
        std::optional<std::string> ascii;
    };
    std::vector<Keyed> keyed;
    QCollator const& collator = UT_NoCaseCollator();
    // In the C locale the collator compares code points, ignoring case, but its keys keep the case: there
    // the names are compared as they are.
    bool const keys = collator.locale().language() != QLocale::C;
    if (column == 0)
    {
        keyed.reserve(items.size());
        for (UI_MultipleListViewItem* const item : items)
        {
            auto const* const ours = dynamic_cast<TB_RightListCtrlItem const*>(item);
            TB_Node* const node = ours ? m_items.At(ours->GetItemId()).GetNode() : nullptr;
            if (!node)
                break;
            QString name = node->GetName().ToQString();
            QCollatorSortKey key = collator.sortKey(keys ? name : QString());
            std::optional<std::string> ascii;
            if (std::all_of(name.cbegin(), name.cend(), [](QChar c) { return c.unicode() < 0x80; }))
            {
                std::string lower = name.toLatin1().toStdString();
                for (char& c : lower)
                    if (c >= 'A' && c <= 'Z')
                        c = static_cast<char>(c - 'A' + 'a');
                ascii = std::move(lower);
            }
            keyed.push_back(Keyed{item, std::move(name), std::move(key), std::move(ascii)});
        }
    }
    if (column != 0 || keyed.size() != items.size())
    {
        UI_MultipleListView::SortOrder(items, column, ascending);
        return;
    }
    auto const less = [&keyed](std::size_t i, std::size_t j)
    {
        Keyed const& a = keyed[i];
        Keyed const& b = keyed[j];
        int const plain = a.ascii && b.ascii ? a.ascii->compare(*b.ascii)
                                             : QString::compare(a.name, b.name, Qt::CaseInsensitive);
        if (plain == 0)
            return false;
        int const collated = a.key.compare(b.key);
        return (collated != 0 ? collated : plain) < 0;
    };
    // The indices are sorted, not the records, which are costly to move.
    std::vector<std::size_t> order(keyed.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    if (ascending)
        std::stable_sort(order.begin(), order.end(), less);
    else
        std::stable_sort(order.begin(), order.end(),
                         [&less](std::size_t i, std::size_t j) { return less(j, i); });
    for (std::size_t i = 0; i < order.size(); ++i)
        items[i] = keyed[order[i]].item;
}

void TB_RightListCtrl::RefreshAllItem(bool keepPreview)
{
    TB_ItemElem const shown = m_preview ? m_items.At(m_preview->GetSelectedItemId()) : TB_ItemElem();
    ClearListCtrl();
    TB_ItemElem const parent = m_items.At(m_parent);
    QStringList failed;
    // The items join the views together once all are made.
    struct Batch
    {
        explicit Batch(UI_MultipleListView& view) : list(view) { list.BeginBatch(); }
        ~Batch() { list.EndBatch(); }
        Batch(Batch const&) = delete;
        Batch& operator=(Batch const&) = delete;
        UI_MultipleListView& list;
    };
    std::optional<Batch> batch(std::in_place, *this);
    struct Seen
    {
        ~Seen() { folder.reset(); }
        std::optional<SeenFolder>& folder;
    } const seen{m_seenFolder};
    // Only the large icons show the stored thumbnails; in the other modes they are looked up when the large
    // icons first show.
    if (mode() == LargeIcons)
        SeeFolderOf(parent);
    // The dates of the "Last Modified" column are local dates: the time zone is read once for all of them.
    tzset();
    if (TB_CatalogNode* const catalog = parent.GetCatalogNode())
    {
        for (auto it = catalog->Begin(); it != catalog->End(); ++it)
        {
            if ((*it)->AsCatalog())
                continue;
            AddItem(*it);
            if (auto* const file = dynamic_cast<TB_TemplateNode*>(*it); file && file->HasFailToLoad())
                failed << (*it)->GetName().ToQString();
        }
    }
    else if (!parent.GetNode())
    {
        if (!m_set)
            return;
        if (AS_DrawingLevelObj* const level = parent.IsLevel() ? parent.GetDrawingLevel() : nullptr)
            if (AS_CommonDrawingLevel* const bank = level->GetCommon())
                for (auto it = bank->BeginDrawing(); it != bank->EndDrawing(); ++it)
                    AddItem(parent, it->first);
    }
    // Sorted as they join the views, which then need not sort.
    sort(0, true);
    batch.reset();
    if (keepPreview && m_preview)
    {
        TB_ItemId const found = m_items.FindIf(TB_EqualAllId(shown));
        m_preview->ClearSelection();
        if (found)
            m_preview->SelectItem(found);
    }
    if (!failed.isEmpty())
        UT_WarningMessage(UT_FormatMessage(
            TemplateBrowserTr::TB_RightListCtrl::tr("Could not load these template files: %S.\n[E1154]")
                .toUtf8()
                .constData(),
            UT_String(failed.join(QStringLiteral(", ")))));
    triggerUpdate();
    emit GenerateThumbnails();
}

QString TB_RightListCtrl::FormatModifTime(long seconds, QString const& pattern)
{
    if (seconds == -1)
        return {};
    // The local date and time as QDateTime finds them (localtime_r), without the time zone file being read
    // again for every cell; the fields are then written as a date and time without zone. A pattern that
    // names the zone ('t') takes QDateTime's own way.
    std::time_t const at = static_cast<std::time_t>(seconds);
    std::tm local{};
    if (pattern.contains(QLatin1Char('t')) || !localtime_r(&at, &local))
        return QDateTime::fromSecsSinceEpoch(seconds).toString(pattern);
    // Templates saved together share their time: the last text serves again.
    thread_local std::tm lastTime{};
    thread_local QString lastPattern;
    thread_local QString lastText;
    if (!lastText.isNull() && local.tm_year == lastTime.tm_year && local.tm_mon == lastTime.tm_mon &&
        local.tm_mday == lastTime.tm_mday && local.tm_hour == lastTime.tm_hour &&
        local.tm_min == lastTime.tm_min && local.tm_sec == lastTime.tm_sec &&
        local.tm_wday == lastTime.tm_wday && pattern == lastPattern)
        return lastText;
    QDateTime const wall(QDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday),
                         QTime(local.tm_hour, local.tm_min, std::min(local.tm_sec, 59)), Qt::UTC);
    lastText = wall.toString(pattern);
    lastTime = local;
    lastPattern = pattern;
    return lastText;
}

void TB_RightListCtrl::ensureWidgetStackChildVisible(QWidget* widget)
{
    for (QWidget* child = widget; child && child->parentWidget(); child = child->parentWidget())
        if (auto* const stack = qobject_cast<QStackedWidget*>(child->parentWidget()))
            stack->setCurrentWidget(child);
}

void TB_RightListCtrl::RefreshForAdd(UT_Id const& parentId, TB_Node* node)
{
    TB_ItemId const parent = m_items.Find(parentId);
    if (!parent || !node || node->AsCatalog())
        return;
    TB_ItemId const selected = GetLeftPaneSelectedItemId();
    if (selected && m_items.At(selected).GetNode() == m_items.At(parent).GetNode())
    {
        TB_RightListCtrlItem* const item = AddItem(node);
        sort(0, true);
        setCurrentItem(item);
        setSelected(item, true);
    }
    ensureWidgetStackChildVisible(this);
    emit GenerateThumbnails();
}

void TB_RightListCtrl::RefreshForRemove(UT_Id const& parentId, UT_Id const& removedId, TB_Node* node)
{
    RemoveFromPixmapCache(node);
    std::erase_if(m_readTemplates,
                  [&removedId](ReadTemplate const& read) { return read.source.node == removedId; });
    TB_ItemId const parent = m_items.Find(parentId);
    if (!parent || !m_items.Find(removedId))
        return;
    TB_ItemId const selected = GetLeftPaneSelectedItemId();
    if (selected && m_items.At(selected).GetNode() == m_items.At(parent).GetNode())
        for (int row = 0; row < count(); ++row)
        {
            auto* const item = dynamic_cast<TB_RightListCtrlItem*>(itemAt(row));
            if (!item || m_items.At(item->GetItemId()).GetGuid() != removedId)
                continue;
            TB_ItemId const id = item->GetItemId();
            delete item;
            m_items.RemoveItem(id);
            if (m_preview && m_preview->GetSelectedItemId() == id)
                m_preview->ClearSelection();
            if (row > 0)
            {
                setCurrentItem(itemAt(row - 1));
                setSelected(itemAt(row - 1), true);
            }
            break;
        }
    ensureWidgetStackChildVisible(this);
    triggerUpdate();
}

void TB_RightListCtrl::RefreshForRename(UT_Id const& parentId, UT_Id const& nodeId)
{
    TB_ItemId const parent = m_items.Find(parentId);
    if (!parent || !m_items.Find(nodeId))
        return;
    if (m_leftPane && m_items.At(m_leftPane->GetSelectedItemId()).GetNode() != m_items.At(parent).GetNode())
        return;
    for (int row = 0; row < count(); ++row)
        if (auto* const item = dynamic_cast<TB_RightListCtrlItem*>(itemAt(row));
            item && m_items.At(item->GetItemId()).GetGuid() == nodeId)
            SetItemText(item);
}

void TB_RightListCtrl::resizeEvent(QResizeEvent* event)
{
    UI_MultipleListView::resizeEvent(event);
    if (!m_overlay || !m_overlay->parentWidget())
        return;
    QPoint const local(width() - m_overlay->width(), int(height() * 0.5 - m_overlay->height() * 0.5));
    m_overlay->move(m_overlay->parentWidget()->mapFromGlobal(mapToGlobal(local)));
    m_overlay->raise();
}

// View commands.

void TB_RightListCtrl::OnViewLargeIcon()
{
    if (mode() != LargeIcons)
        setMode(LargeIcons);
}

void TB_RightListCtrl::OnViewList()
{
    if (mode() != List)
        setMode(List);
}

void TB_RightListCtrl::OnViewDetails()
{
    if (m_items.At(GetLeftPaneSelectedItemId()).GetNode() && mode() != Details)
        setMode(Details);
}

void TB_RightListCtrl::OnUpdateViewLargeIcon(GUT_CmdUI* cmdUI)
{
    cmdUI->SetEnabled(true);
    cmdUI->SetCheck(mode() == LargeIcons, true);
}

void TB_RightListCtrl::OnUpdateViewList(GUT_CmdUI* cmdUI)
{
    cmdUI->SetEnabled(true);
    cmdUI->SetCheck(mode() == List, true);
}

void TB_RightListCtrl::OnUpdateViewDetails(GUT_CmdUI* cmdUI)
{
    cmdUI->SetEnabled(m_items.At(GetLeftPaneSelectedItemId()).GetNode() != nullptr);
    cmdUI->SetCheck(mode() == Details, true);
}

void TB_RightListCtrl::OnModeChanged()
{
    ConnectDropReceiver();
    if (mode() == LargeIcons)
        emit GenerateThumbnails();
    else
        m_timer->stop();
}

void TB_RightListCtrl::OnRefresh()
{
    if (m_leftPane && m_items.At(m_leftPane->GetSelectedItemId()).GetNode() &&
        m_items.At(m_leftPane->GetSelectedItemId()).GetNode()->IsLocked())
        m_leftPane->ReloadRoot();
    else
        RefreshAllItem(true);
}

void TB_RightListCtrl::OnUpdateRefresh(GUT_CmdUI* cmdUI)
{
    cmdUI->SetText(UT_String(TemplateBrowserTr::TB_RightListCtrl::tr("Refresh")));
    cmdUI->SetEnabled(true);
}

void TB_RightListCtrl::OnSelectionChanged(UI_MultipleListViewItem* item)
{
    if (item)
    {
        // The preview follows the selection: a click on a template shows it there, ready to play.
        if (m_preview)
            m_preview->SelectItem(GetItemId(item));
        if (m_propertyDialog && m_propertyDialog->isVisible())
            OnTbContextProperties();
    }
    else if (m_preview)
        m_preview->ClearSelection();
}

void TB_RightListCtrl::OnDoubleClicked(UI_MultipleListViewItem* item)
{
    if (m_preview && item)
        m_preview->SelectItem(GetItemId(item));
}

void TB_RightListCtrl::OnContextMenuRequested(UI_MultipleListViewItem*, QPoint const& position, int)
{
    if (m_contextMenuDisabled || !m_contextMenu)
        return;
    setFocus(Qt::OtherFocusReason);
    m_contextMenu->exec(position);
}

void TB_RightListCtrl::OnUpdateTbContextProperties(GUT_CmdUI* cmdUI)
{
    cmdUI->SetEnabled(m_items.At(GetSelectedItemId()).GetNode() != nullptr);
}

namespace
{
// One row a level of the template's stored payload: its kind indented two spaces a nesting step, and the
// frames its exposure runs cover.
std::vector<std::pair<QString, int>> TemplateLevelRows(TB_ZorvaneTemplate& zvt)
{
    std::vector<std::pair<QString, int>> rows;
    std::unique_ptr<DD_DragLevelList> levels;
    std::unique_ptr<DD_DragLevelDescriptorList> descriptors;
    std::unique_ptr<DD_DragBmpList> bitmaps;
    int version = 0;
    zvt.GetDragLevelList(levels, descriptors, bitmaps, version);
    if (!descriptors)
        return rows;
    for (int i = 0; i < descriptors->CountObjectDescriptor(); ++i)
    {
        DD_DragLevelDescriptor const* const level =
            descriptors->GetLevelDescriptor(static_cast<unsigned int>(i));
        if (!level)
            continue;
        long long frames = 0;
        for (unsigned int k = 0; k < level->CountSequences(); ++k)
        {
            long start = 0;
            long count = 0;
            level->GetSequence(k, start, count);
            frames += std::max(0L, count);
        }
        QString const indent(2 * std::max(0, level->GetDepth() - 1), QLatin1Char(' '));
        rows.emplace_back(indent + TB_Utilities::GetLevelTypeAsString(level),
                          static_cast<int>(std::min<long long>(frames, std::numeric_limits<int>::max())));
    }
    return rows;
}
} // namespace

void TB_RightListCtrl::OnTbContextProperties()
{
    if (!m_propertyDialog)
        return;
    m_propertyDialog->show();
    TB_ItemElem const record = m_items.At(GetSelectedItemId());
    TB_PropertyDialog::Fields fields;
    QPixmap picture;
    if (TB_Node* const node = record.GetNode())
    {
        fields.artist = node->GetArtistName().ToQString();
        fields.copyright = node->GetCopyright().ToQString();
        fields.fileName = node->GetName().ToQString();
        fields.size = node->GetSize();
        fields.type = node->GetFileTypeAsString().ToQString();
        fields.modified = FormatModifTime(ModifTimeOf(node), QStringLiteral("dd/MM/yyyy"));
        if (auto* const zvt = dynamic_cast<TB_ZorvaneTemplate*>(node))
            fields.version = QString::fromStdString(zvt->GetVersion());
        if (!(node->GetLinkSrcId() == UT_Id(0)))
        {
            AS_TemplateNodeInterface* const source =
                m_set && m_set->GetMediaManager()
                    ? m_set->GetMediaManager()->FindTemplateNode(node->GetLinkSrcId())
                    : nullptr;
            auto* const sourceNode = dynamic_cast<TB_Node*>(source);
            fields.source = sourceNode ? sourceNode->GetFullDisplayName().ToQString()
                                       : TemplateBrowserTr::TB_RightListCtrl::tr("unknown link");
        }
        if (auto* const zvt = dynamic_cast<TB_ZorvaneTemplate*>(node))
            fields.levels = TemplateLevelRows(*zvt);
        if (node->GetFileType() == TB_Node::eSoundFile)
            picture = m_icons[kLargeSound];
        else if (node->GetFileType() != TB_Node::eCatalog && RenderTemplateThumbnail(node, true))
            picture = QPixmap::fromImage(CanvasImage());
    }
    else if (AS_DopeSheetDrawingObj* const drawing = record.GetDrawingObj())
    {
        if (RenderDrawingThumbnail(drawing, record.GetDopeSheet(), true))
            picture = QPixmap::fromImage(CanvasImage());
    }
    m_propertyDialog->Fill(fields, picture);
}

// Editing.

void TB_RightListCtrl::OnUpdateContextRename(GUT_CmdUI* cmdUI)
{
    TB_ItemElem const& record = m_items.At(GetSelectedItemId());
    cmdUI->SetEnabled(record.IsDrawing() || (record.GetNode() && !record.GetNode()->IsLocked()));
}

void TB_RightListCtrl::OnContextRename()
{
    TB_RightListCtrlItem* const item = ItemOf(GetSelectedItemId());
    if (!item)
        return;
    TB_ItemElem const& record = m_items.At(item->GetItemId());
    if (!record.IsDrawing() && (!record.GetNode() || record.GetNode()->IsLocked()))
        return;
    activateWindow();
    item->rename(0);
}

void TB_RightListCtrl::EditAgain(TB_RightListCtrlItem* item)
{
    QTimer::singleShot(0, this,
                       [this, id = item->GetItemId()]
                       {
                           if (TB_RightListCtrlItem* const again = ItemOf(id))
                               again->rename(0);
                       });
}

void TB_RightListCtrl::OnItemRenamed(UI_MultipleListViewItem* renamed, int column, QString const& text)
{
    auto* const item = dynamic_cast<TB_RightListCtrlItem*>(renamed);
    if (!m_leftPane || !item || column != 0 || m_writing > 0)
        return;
    QString const current = GetItemText(item);
    if (text == current)
        return;
    QString const title = TemplateBrowserTr::TB_RightListCtrl::tr("Error Renaming File");
    if (text.isEmpty())
    {
        ErrorBox(1, title, TemplateBrowserTr::TB_RightListCtrl::tr("Please specify a filename.\n[E1156]"));
        SetItemText(item);
        EditAgain(item);
        return;
    }
    TB_ItemElem const record = m_items.At(item->GetItemId());
    UT_UndoRedoManager* const undo = m_set ? m_set->GetUndoRedoManager() : nullptr;
    if (TB_Node* const node = record.GetNode())
    {
        QString newName = text;
        QString base = text;
        if (!text.contains(QLatin1Char('.')))
            newName = text + QLatin1Char('.') + node->GetExtension().ToQString();
        else
            base = text.left(text.lastIndexOf(QLatin1Char('.')));
        if (!ValidateZVSName(UT_String(base)))
        {
            ErrorBox(1, title,
                     TemplateBrowserTr::TB_RightListCtrl::tr(
                         "Invalid character : \\ / : * ? < > \" | .\n[E1158]"));
            SetItemText(item);
            EditAgain(item);
            return;
        }
        if (TB_CatalogNode* const parent = node->GetParentNode();
            parent && parent->IsDuplicateName(UT_String(newName)) && !m_duplicatesAllowed)
        {
            ErrorBox(1, title,
                     TemplateBrowserTr::TB_RightListCtrl::tr("This name is already in use.\n[E1157]"));
            SetItemText(item);
            EditAgain(item);
            return;
        }
        CDopeSheetObj const* const scene = m_set ? m_set->GetCurrentDopeSheet() : nullptr;
        TB_RenameNodeCommand command(node->GetId(), UT_String(newName), this, m_leftPane,
                                     scene ? scene->GetDopeSheetId() : AS_DopeSheetId());
        UT_Command* const inverse = command.Execute();
        if (undo && inverse)
            undo->AddUndo(inverse, UT_String(TemplateBrowserTr::TB_RightListCtrl::tr("Rename")));
        else
            delete inverse;
        SetItemText(item);
        sort(0, true);
        return;
    }
    SetItemText(item);
}

void TB_RightListCtrl::OnUpdateClear(GUT_CmdUI* cmdUI)
{
    TB_ItemElem const& record = m_items.At(GetSelectedItemId());
    cmdUI->SetEnabled(record.GetNode() && !record.GetNode()->IsLocked());
}

void TB_RightListCtrl::OnClear()
{
    DeleteSelection();
}

void TB_RightListCtrl::DeleteSelection()
{
    UI_MultipleListViewItem* const selected = selectedItem();
    if (!m_leftPane || !selected)
        return;
    int position = index(selected);
    if (position == count() - 1)
        --position;
    TB_ItemElem const record = m_items.At(GetItemId(selected));
    if (TB_Node* const node = record.GetNode())
    {
        if (node->IsLocked())
            return;
        if (auto* const zvt = dynamic_cast<TB_ZorvaneTemplate*>(node); zvt && m_set)
            if (AS_MediaObj* const media = zvt->GetMediaObj(false, false);
                media && media->GetDopeSheet() == m_set->GetCurrentDopeSheet() &&
                !m_set->GetDopeSheetOrder().empty())
            {
                CDopeSheetObj* const first = m_set->GetDopeSheetOrder().front();
                m_set->SetCurrentDopeSheet(first, CAnimationSetObj::eScene);
                m_set->GetDopeSheetNotifProxy()->NotifyDopeSheet(
                    nullptr, AS_DopeSheetUpdateData::eCurrentSceneChanged, *first);
            }
        CDopeSheetObj const* const scene = m_set ? m_set->GetCurrentDopeSheet() : nullptr;
        TB_DeleteNodeCommand command(node, this, m_leftPane,
                                     scene ? scene->GetDopeSheetId() : AS_DopeSheetId());
        UT_Command* const inverse = command.Execute();
        if (m_set && inverse)
            m_set->GetUndoRedoManager()->AddUndo(
                inverse, UT_String(TemplateBrowserTr::TB_RightListCtrl::tr("&Delete")));
        else
            delete inverse;
    }
    if (position >= 0 && position < count())
    {
        setCurrentItem(itemAt(position));
        setSelected(itemAt(position), true);
    }
    else
        clearSelection();
}

void TB_RightListCtrl::OnUpdateImport(GUT_CmdUI* cmdUI)
{
    TB_ItemElem const& record = m_items.At(GetLeftPaneSelectedItemId());
    cmdUI->SetEnabled(m_leftPane && record.GetCatalogNode() && !record.GetNode()->IsLocked());
}

void TB_RightListCtrl::OnImport()
{
    if (!m_leftPane)
        return;
    QStringList const chosen = QFileDialog::getOpenFileNames(
        window(), QString(), QDir::homePath(),
        TemplateBrowserTr::TB_RightListCtrl::tr("Library Files (*.zvt *.png *.jpg *.jpeg *.bmp "
                                                "*.tif *.tiff *.tga *.gif *.psd *.mov *.avi "
                                                "*.mp4 *.wav *.aif *.aiff *.mp3)"));
    std::vector<PL_FileSpec> files;
    for (QString const& path : chosen)
        files.emplace_back(UT_String(path));
    ImportFiles(files, UT_String(TemplateBrowserTr::TB_RightListCtrl::tr("Import")));
}

namespace
{
TB_RightListCtrl::ProtectedMovieCheck s_protectedMovie = nullptr;
} // namespace

void TB_RightListCtrl::SetProtectedMovieCheck(ProtectedMovieCheck check)
{
    s_protectedMovie = check;
}

bool TB_RightListCtrl::ImportFiles(std::vector<PL_FileSpec> const& files, UT_String const& undoLabel)
{
    if (!m_leftPane || !m_set)
        return false;
    TB_CatalogNode* const catalog = m_items.At(m_leftPane->GetSelectedItemId()).GetCatalogNode();
    if (!catalog || catalog->IsLocked() || files.empty())
        return false;
    UT_UndoRedoManager* const undo = m_set->GetUndoRedoManager();
    CDopeSheetObj const* const scene = m_set->GetCurrentDopeSheet();
    AS_DopeSheetId const sceneId = scene ? scene->GetDopeSheetId() : AS_DopeSheetId();
    undo->OpenUndoMark();
    bool imported = false;
    bool skippedProtected = false;
    for (PL_FileSpec const& file : files)
    {
        if (s_protectedMovie && s_protectedMovie(file))
        {
            skippedProtected = true;
            continue;
        }
        int const format = TB_Utilities::GetFileFormat(file.GetExtension());
        bool failed = format == 0;
        std::unique_ptr<TB_Node> node;
        {
            SmPtr<DB_SaveLog> const saveLog = CDatabaseManager::GetSaveLog();
            SmPtr<DB_ErrorLog> const errors = CDatabaseManager::GetErrorLog();
            if (!failed)
                node.reset(catalog->CreateNodeFromFile(file, format, UT_String()));
            // A file that gives no node, or whose reading logged errors, fails the whole batch.
            std::unique_ptr<TB_NewNodeCommand> command;
            if (node)
                command = std::make_unique<TB_NewNodeCommand>(node.get(), this, m_leftPane, catalog->GetId(),
                                                              node->GetName(), sceneId);
            failed = failed || !node || !errors->IsEmpty();
            if (!failed)
            {
                UT_Id const id = node->GetId();
                undo->ExecuteCommand(command.get(), undoLabel);
                if (auto* const added = dynamic_cast<TB_TemplateNode*>(
                        catalog->Find(catalog->GetFullDisplayName() + UT_String("/") + node->GetName())))
                    added->SetOrigFile(file);
                (void)id;
                imported = true;
            }
        }
        if (failed)
        {
            ErrorBox(0, TemplateBrowserTr::TB_RightListCtrl::tr("Import Error"),
                     UT_FormatMessage(
                         TemplateBrowserTr::TB_RightListCtrl::tr("Cannot import file %S in library.\n[E1163]")
                             .toUtf8()
                             .constData(),
                         file.GetName(true))
                         .ToQString());
            // The files before this one were added: take them back so that the batch leaves nothing.
            undo->RevertUndoMark();
            return false;
        }
    }
    if (imported)
        undo->CloseUndoMark(undoLabel);
    else
        undo->CancelUndoMark();
    if (skippedProtected)
        ErrorBox(
            1, TemplateBrowserTr::TB_RightListCtrl::tr("Import Error"),
            TemplateBrowserTr::TB_RightListCtrl::tr("Could not import some protected SWF files.\n[E1164]"));
    return imported;
}

void TB_RightListCtrl::OnUpdateContextEdit(GUT_CmdUI* cmdUI)
{
    // Editing changes the template: a read-only library's templates are only looked at and copied.
    TB_Node* const node = m_items.At(GetSelectedItemId()).GetNode();
    cmdUI->SetEnabled(m_set && node && node->GetFileType() == TB_Node::eTemplateFile && !node->IsLocked());
}

void TB_RightListCtrl::OnContextEdit()
{
    m_editedTemplate = GetSelectedItemId();
    EditMediaNode(m_editedTemplate);
    RemoveFromPixmapCache(m_items.At(m_editedTemplate));
}

void TB_RightListCtrl::EditMediaNode(TB_ItemId id)
{
    auto* const zvt = dynamic_cast<TB_ZorvaneTemplate*>(m_items.At(id).GetNode());
    if (!zvt || !m_set || zvt->IsLocked())
        return;
    AS_MediaObj* const media = zvt->GetMediaObj(true, true);
    if (!media || !media->IsLoaded() || !media->GetDopeSheet())
        return;
    zvt->SetModif(true);
    zvt->UpdateVersionId();
    media->Edit();
    if (m_set->IsCurrDSaScene() && m_set->GetCurrentDopeSheet())
        m_returnScene = m_set->GetCurrentDopeSheet()->GetDopeSheetId();
    CDopeSheetObj* const scene = media->GetDopeSheet();
    m_set->SetCurrentDopeSheet(scene, CAnimationSetObj::eTemplate);
    m_set->GetDopeSheetNotifProxy()->NotifyDopeSheet(nullptr, AS_DopeSheetUpdateData::eCurrentSceneChanged,
                                                     *scene);
}

void TB_RightListCtrl::OnUpdateTbReturnToScene(GUT_CmdUI* cmdUI)
{
    cmdUI->SetEnabled(m_set && m_set->IsCurrDSaTemplate());
}

void TB_RightListCtrl::OnTbReturnToScene()
{
    RemoveFromPixmapCache(m_items.At(m_editedTemplate));
    if (!m_set || !m_set->IsCurrDSaTemplate())
        return;
    CDopeSheetObj* scene = m_set->GetDopeSheet(m_returnScene);
    if (!scene && !m_set->GetDopeSheetOrder().empty())
        scene = m_set->GetDopeSheetOrder().front();
    if (!scene)
        return;
    m_set->SetCurrentDopeSheet(scene, CAnimationSetObj::eScene);
    m_set->GetDopeSheetNotifProxy()->NotifyDopeSheet(nullptr, AS_DopeSheetUpdateData::eCurrentSceneChanged,
                                                     *scene);
    OnRefresh();
}

void TB_RightListCtrl::updateCopy(GUT_CmdUI* cmdUI)
{
    cmdUI->SetEnabled(!m_copyDisabled && m_leftPane && GetSelectedItemId());
}

void TB_RightListCtrl::copy()
{
    if (m_copyDisabled || !m_leftPane || !GetSelectedItemId())
        return;
    m_leftPane->CopyToClipboard(m_items.At(GetSelectedItemId()));
}

void TB_RightListCtrl::updatePaste(GUT_CmdUI* cmdUI)
{
    TB_ItemElem const& record = m_items.At(GetLeftPaneSelectedItemId());
    cmdUI->SetEnabled(!m_pasteDisabled && m_leftPane && record.GetNode() && !record.GetNode()->IsLocked());
}

void TB_RightListCtrl::paste()
{
    if (!m_pasteDisabled && m_leftPane)
        m_leftPane->Paste();
}

// Drag and drop.

DD_DragObject* TB_RightListCtrl::GetDragObject(TB_ItemElem const& record, DD_DropMode& mode) const
{
    mode = DD_DropMode();
    if (TB_Node* const node = record.GetNode())
    {
        mode.m_copy = true;
        mode.m_move = !node->IsLocked();
        mode.m_link = true;
        mode.m_drawingMode = 0;
        try
        {
            return node->ConvertToDragObject();
        }
        catch (DB_Exception const& error)
        {
            ErrorBox(1, TemplateBrowserTr::TB_RightListCtrl::tr("Error"), error.GetMessage().ToQString());
        }
        catch (std::exception const&)
        {
            ErrorBox(1, TemplateBrowserTr::TB_RightListCtrl::tr("Error"),
                     TemplateBrowserTr::TB_RightListCtrl::tr("The template file %1 is corrupted.\n[E1162]")
                         .arg(node->GetName().ToQString()));
        }
        return nullptr;
    }
    if (record.IsDrawing())
    {
        AS_DrawingLevelObj* const level = record.GetDrawingLevel();
        CDopeSheetObj* const scene = record.GetDopeSheet();
        if (!level || !scene)
            return nullptr;
        AS_DopeSheetDrawingObj* const drawing = record.GetDrawingObj();
        if (!drawing)
            return nullptr;
        mode.m_copy = true;
        return new DD_DrawingDragAdapter(*scene, *level, *drawing);
    }
    return nullptr;
}

QMimeData* TB_RightListCtrl::dragObject()
{
    return nullptr;
}

void TB_RightListCtrl::startDrag(Qt::DropActions)
{
    TB_ItemId const id = GetSelectedItemId();
    if (!id)
        return;
    DD_DropMode mode;
    std::unique_ptr<DD_DragObject> object(GetDragObject(m_items.At(id), mode));
    m_dragItem = id;
    if (object)
    {
        DD_DragSource source;
        auto* const native = new DD_QtDragSource(source, this);
        auto* const zvt = dynamic_cast<TB_ZorvaneTemplate*>(m_items.At(id).GetNode());
        if (zvt)
            native->SetGUID(zvt->GetId());
        if (zvt && object->GetDragBmpList())
            zvt->ExtractBitmapsFromTemplate();
        source.SetNativeDragSource(native);
        UT_UndoRedoManager* const undo = m_set ? m_set->GetUndoRedoManager() : nullptr;
        if (undo)
            undo->OpenUndoMark();
        m_dragging = true;
        DD_DropMode const result = source.DoDragAndDrop(mode, *object);
        m_dragging = false;
        if (undo)
        {
            if (result.m_copy)
                undo->CloseUndoMark(UT_String(TemplateBrowserTr::TB_RightListCtrl::tr("Copy")));
            else if (result.m_move)
                undo->CloseUndoMark(UT_String(TemplateBrowserTr::TB_RightListCtrl::tr("Move")));
            else if (result.m_link)
                undo->CloseUndoMark(UT_String(TemplateBrowserTr::TB_RightListCtrl::tr("Link")));
            else
                undo->CancelUndoMark();
        }
    }
    m_dragItem = 0;
    m_dragging = false;
}

DD_DropMode TB_RightListCtrl::DragEnter(DD_DragMessage const& message,
                                        DD_DragObjectDescriptor const& descriptor)
{
    DD_DropMode mode;
    if (!m_leftPane || (m_dragging && !message.m_copyKey))
        return mode;
    TB_Node* const node = m_items.At(m_leftPane->GetSelectedItemId()).GetNode();
    if (!node || node->IsLocked())
        return mode;
    if (!message.m_copyKey && !descriptor.IsKindOf(*DD_DragLevelDescriptorList::s_pObjectType))
        return mode;
    if (itemAt(QPoint(message.m_x, message.m_y)))
        return mode;
    mode.m_copy = true;
    return mode;
}

DD_DropMode TB_RightListCtrl::DragOver(DD_DragMessage const& message,
                                       DD_DragObjectDescriptor const& descriptor)
{
    return DragEnter(message, descriptor);
}

bool TB_RightListCtrl::DropObject(DD_DropMode const& mode, DD_DragObject& object)
{
    if (!m_leftPane || (m_dragging && !mode.m_copy))
        return false;
    TB_Node* const node = m_items.At(m_leftPane->GetSelectedItemId()).GetNode();
    if (!node || node->IsLocked())
        return false;
    TB_CatalogNode* const catalog = node->AsCatalog();
    if (!catalog)
        return true;
    if (!mode.m_copy && !mode.m_move)
        return false;
    UT_String base;
    bool changed = false;
    UT_String const extension = catalog->DetermineFileName(base, object, mode, nullptr, changed);
    UT_String const full = extension.empty() ? base : base + UT_String(".") + extension;
    UT_String const unique = catalog->GetUniqName(full);
    changed = changed || unique != full;
    CDopeSheetObj const* const scene = m_set ? m_set->GetCurrentDopeSheet() : nullptr;
    SmPtr<DB_SaveLog> const saveLog = CDatabaseManager::GetSaveLog();
    SmPtr<DB_ErrorLog> const errors = CDatabaseManager::GetErrorLog();
    TB_NewNodeCommand command(object, this, m_leftPane, catalog->GetId(), unique,
                              scene ? scene->GetDopeSheetId() : AS_DopeSheetId(), nullptr);
    if (!errors->IsEmpty())
    {
        ErrorBox(0, TemplateBrowserTr::TB_RightListCtrl::tr("Error"),
                 TemplateBrowserTr::TB_RightListCtrl::tr("Cannot add to catalog.\n[E1161]"));
        return false;
    }
    if (m_set)
        m_set->GetUndoRedoManager()->ExecuteCommand(&command, UT_String("Add to catalog"));
    else
        delete command.Execute();
    if (changed)
        if (UI_MultipleListViewItem* const item = findItem(unique.ToQString(), 0, Qt::MatchStartsWith))
        {
            setCurrentItem(item);
            setSelected(item, true);
            activateWindow();
            EditAgain(static_cast<TB_RightListCtrlItem*>(item));
        }
    return true;
}

// Thumbnails.

QColor TB_RightListCtrl::Background() const
{
    return palette().color(QPalette::Base);
}

QImage TB_RightListCtrl::CanvasImage() const
{
    QImage const* const image = m_canvas->GetImage();
    return image ? image->copy() : QImage();
}

void TB_RightListCtrl::ClearCanvas()
{
    auto const [width, height] = m_canvas->GetDimension();
    m_canvas->Create(width, height, 32);
}

PL_FileSpec TB_RightListCtrl::ThumbnailFileOf(TB_Node const* node)
{
    TB_CatalogRootNode const* const root = node ? node->GetRoot() : nullptr;
    PL_FileSpec folder;
    if (!root || !root->GetTemplateFolder(folder))
        return {};
    PL_FileSpec const file = node->GetFileName();
    UT_String const name =
        (file.IsValid() ? file.GetName(false) : PL_FileSpec(node->GetName()).GetName(false)) +
        UT_String(".png");
    PL_FileSpec png;
    if (!TB_Names::JoinInFolder(folder, name, png))
        return {};
    return png;
}

AS_MediaObj* TB_RightListCtrl::ThumbnailContentOf(TB_ZorvaneTemplate& node,
                                                  std::unique_ptr<AS_MediaObj>& unkept)
{
    std::optional<TemplateBytes> const source = TemplateBytesOf(node);
    if (source)
        for (auto it = m_readTemplates.begin(); it != m_readTemplates.end(); ++it)
            if (it->source == *source)
            {
                std::rotate(m_readTemplates.begin(), it, it + 1);
                return m_readTemplates.front().content.get();
            }
    // What was read before from the node's earlier bytes is of no more use.
    std::erase_if(m_readTemplates,
                  [&node](ReadTemplate const& read) { return read.source.node == node.GetId(); });
    ++m_templateReads;
    std::unique_ptr<AS_MediaObj> content(m_set->GetMediaManager()->CreateMediaObjPtr(node, 0));
    content->LoadFirstTime();
    if (!source || source->Weight() > kReadTemplateBytesKept || !content->IsLoaded() ||
        !IsDrawnAsOneDrawing(*content))
    {
        unkept = std::move(content);
        return unkept.get();
    }
    // Kept, it may outlive the node: nothing of it refers back.
    content->SetTemplateNode(nullptr);
    m_readTemplates.insert(m_readTemplates.begin(), ReadTemplate{*source, std::move(content)});
    qint64 weight = 0;
    std::size_t kept = 0;
    while (kept < m_readTemplates.size() && kept < kReadTemplatesKept &&
           weight + m_readTemplates[kept].source.Weight() <= kReadTemplateBytesKept)
        weight += m_readTemplates[kept++].source.Weight();
    m_readTemplates.erase(m_readTemplates.begin() + std::ptrdiff_t(kept), m_readTemplates.end());
    return m_readTemplates.front().content.get();
}

std::uint64_t TB_RightListCtrl::FlattenedStrokeCount() const
{
    return m_renderer ? m_renderer->FlattenedStrokeCount() : 0;
}

std::uint64_t TB_RightListCtrl::OutlinedRegionCount() const
{
    return m_renderer ? m_renderer->OutlinedRegionCount() : 0;
}

bool TB_RightListCtrl::RenderTemplateThumbnail(TB_Node* node, bool force)
{
    if (mode() != LargeIcons && !force)
        return false;
    auto* const zvt = dynamic_cast<TB_ZorvaneTemplate*>(node);
    if (!zvt)
        return false;
    AS_MediaObj* media = zvt->GetMediaObj(false, false);
    std::unique_ptr<AS_MediaObj> unkept;
    // A content read for thumbnails only is drawn, never edited: its layers keep nothing of what they
    // build for an edit.
    std::optional<GR_TopologyEngine::DrawOnceScope> drawOnce;
    if (!media && m_set && m_set->GetMediaManager())
    {
        drawOnce.emplace();
        media = ThumbnailContentOf(*zvt, unkept);
    }
    if (!media)
        return false;
    QColor const back = Background();
    m_renderer->FreeTextureMemory();
    ++m_renders;
    return VS_RenderUtil::RenderMediaAsSceneOrDrawing(
        m_canvas.get(), VS_RGBA(back.red(), back.green(), back.blue(), 255), m_renderer.get(),
        *m_frameRenderer, media, 0, true, true);
}

bool TB_RightListCtrl::RenderDrawingThumbnail(AS_DopeSheetDrawingObj* drawing, CDopeSheetObj* scene,
                                              bool force)
{
    if ((mode() != LargeIcons && !force) || !drawing || !drawing->GetDrawingObj())
        return false;
    QColor const back = Background();
    m_renderer->FreeTextureMemory();
    ++m_renders;
    VS_RenderUtil::RenderDrawing(drawing, scene, m_canvas.get(),
                                 VS_RGBA(back.red(), back.green(), back.blue(), 255), m_renderer.get(), true,
                                 true, &AS_DecoratorDrawingDrawer::Instance());
    return true;
}

bool TB_RightListCtrl::SaveTemplateThumbnailOndisk(TB_Node* node, PL_FileSpec const& png,
                                                   QPixmap const& pixmap, bool overwrite)
{
    // Only a plain name inside the node's own library folder is written.
    PL_FileSpec const inside = ThumbnailFileOf(node);
    if (!node || !png.IsValid() || !(inside == png))
        return false;
    if (png.TestAccess(false) == 0 && !overwrite)
        return false;
    node->SetThumbnailSavePath(png.GetName(true));
    bool const written = pixmap.save(png.GetFilePath().ToQString(), "PNG");
    ClearCanvas();
    return written;
}

PL_FileSpec TB_RightListCtrl::ThumbnailFileFor(TB_Node const* node) const
{
    TB_CatalogRootNode const* const root = node ? node->GetRoot() : nullptr;
    if (!m_seenFolder || !root || root != m_seenFolder->root)
        return ThumbnailFileOf(node);
    // ThumbnailFileOf and TB_Node::GetFileName step by step, with the folder already known to be one.
    PL_FileSpec const& folder = m_seenFolder->folder;
    PL_FileSpec file = folder;
    if (UT_String const& saved = node->GetSavePath(); !saved.empty() && TB_Names::IsPlainName(saved))
        if (PL_FileSpec joined(folder); joined.AddInCheckedFolder(saved) == 0)
            file = joined;
    UT_String const name =
        (file.IsValid() ? file.GetName(false) : PL_FileSpec(node->GetName()).GetName(false)) +
        UT_String(".png");
    PL_FileSpec png(folder);
    if (!TB_Names::IsPlainName(name) || png.AddInCheckedFolder(name) != 0)
        return {};
    return png;
}

void TB_RightListCtrl::SeeFolderOf(TB_ItemElem const& catalog)
{
    m_seenFolder.reset();
    if (TB_CatalogNode const* const node = catalog.GetCatalogNode())
        if (TB_CatalogRootNode const* const root = node->GetRoot())
            if (PL_FileSpec folder; root->GetTemplateFolder(folder) && folder.IsFolder())
                m_seenFolder = SeenFolder{root, folder, NamesIn(folder)};
}

void TB_RightListCtrl::LookUpPendingThumbnails()
{
    std::vector<TB_RightListCtrlItem*> pending;
    for (int row = 0; row < count(); ++row)
        if (auto* const item = dynamic_cast<TB_RightListCtrlItem*>(itemAt(row));
            item && item->IsThumbnailLookupPending())
            pending.push_back(item);
    if (pending.empty())
        return;
    Writing const writing(m_writing, *this);
    bool const seen = m_seenFolder.has_value();
    if (!seen)
        SeeFolderOf(m_items.At(m_parent));
    for (TB_RightListCtrlItem* const item : pending)
        SetItemPixmaps(item, false, true);
    if (!seen)
        m_seenFolder.reset();
}

void TB_RightListCtrl::PrepareLargeIcons()
{
    LookUpPendingThumbnails();
}

QPixmap TB_RightListCtrl::GetItemPixmaps(TB_Node* node, bool noRender, bool* stale)
{
    if (stale)
        *stale = false;
    PL_FileSpec const png = ThumbnailFileFor(node);
    // Written out only when the cache has anything or a render is to be stored.
    auto keyOf = [node] { return node ? node->GetId().AsString().ToQString() : QString(); };
    bool saved = false;
    if (png.IsValid())
    {
        QString const path = png.GetFilePath().ToQString();
        QPixmap loaded;
        // A file missing from the folder just listed would not load.
        bool const present = !m_seenFolder || node->GetRoot() != m_seenFolder->root ||
                             m_seenFolder->names.contains(png.GetName(true).ToQString());
        if (present && loaded.load(path, "PNG") && !node->GetSavePath().empty())
        {
            auto const fileTime =
                static_cast<std::uint32_t>(QFileInfo(path).lastModified().toSecsSinceEpoch());
            auto const nodeTime = static_cast<std::uint32_t>(ModifTimeOf(node));
            if (fileTime >= nodeTime)
                return loaded;
            if (noRender)
            {
                if (stale)
                    *stale = true;
                return loaded;
            }
            if (RenderTemplateThumbnail(node, true))
            {
                QPixmap const fresh = QPixmap::fromImage(CanvasImage());
                if (node->GetFileName().TestAccess(false) == 0)
                {
                    saved = true;
                    if (SaveTemplateThumbnailOndisk(node, png, fresh, true))
                        return fresh;
                }
            }
        }
    }
    if (!m_pixmapCache.empty())
        if (auto const hit = m_pixmapCache.find(keyOf()); hit != m_pixmapCache.end() && !hit->second.isNull())
            return hit->second;
    if (!noRender && RenderTemplateThumbnail(node, true))
    {
        QPixmap const result = QPixmap::fromImage(CanvasImage());
        (void)saved;
        if (QString const key = keyOf(); !key.isEmpty())
            m_pixmapCache[key] = result;
        ClearCanvas();
        return result;
    }
    return {};
}

void TB_RightListCtrl::SetItemPixmaps(TB_RightListCtrlItem* item, bool reuseCachedDrawing,
                                      bool placeholderOnly)
{
    TB_ItemElem const& record = m_items.At(item->GetItemId());
    if (TB_Node* const node = record.GetNode())
    {
        switch (node->GetFileType())
        {
        case TB_Node::eImageFile:
            item->setPixmaps(m_icons[kSmallBitmap], !placeholderOnly && RenderTemplateThumbnail(node, false)
                                                        ? QPixmap::fromImage(CanvasImage())
                                                        : m_icons[kLargeError]);
            return;
        case TB_Node::eSoundFile:
            item->setPixmaps(m_icons[kSmallSound], m_icons[kLargeSound]);
            return;
        case TB_Node::eMovieFile:
            item->setPixmaps(m_icons[kSmallMovie], m_icons[kLargeMovie]);
            return;
        case TB_Node::eTemplateFile:
        {
            // Listed while another mode shows, the item shows its small icon, which depends on its type
            // only; its thumbnail is looked up, as here, when the large icons come.
            item->SetThumbnailLookupPending(placeholderOnly && mode() != LargeIcons);
            if (item->IsThumbnailLookupPending())
            {
                item->setPixmaps(m_icons[kSmallTemplate], m_icons[kLargeError]);
                return;
            }
            bool stale = false;
            QPixmap const thumbnail = GetItemPixmaps(node, placeholderOnly, &stale);
            item->setPixmaps(m_icons[kSmallTemplate], thumbnail.isNull() ? m_icons[kLargeError] : thumbnail);
            // A stored picture older than its template shows until the large icons' renders replace it.
            if (!thumbnail.isNull() && !stale)
                item->SetThumbnailDone(true);
            return;
        }
        default:
            item->setPixmaps(m_icons[kSmallError], m_icons[kLargeError]);
            return;
        }
    }
    AS_DopeSheetDrawingObj* const drawing = record.GetDrawingObj();
    if (!drawing)
        return;
    QString const key = DrawingKey(record);
    if (reuseCachedDrawing)
        if (auto const hit = m_pixmapCache.find(key); hit != m_pixmapCache.end())
        {
            item->setPixmaps(m_icons[kSmallDrawing], hit->second);
            item->SetThumbnailDone(true);
            return;
        }
    if (!placeholderOnly && RenderDrawingThumbnail(drawing, record.GetDopeSheet(), false))
    {
        QPixmap const picture = QPixmap::fromImage(CanvasImage());
        m_pixmapCache[key] = picture;
        item->setPixmaps(m_icons[kSmallDrawing], picture);
        return;
    }
    item->setPixmaps(m_icons[kSmallDrawing], m_icons[kLargeError]);
}

bool TB_RightListCtrl::IsThumbnailGenerationNeeded(TB_RightListCtrlItem* item, bool) const
{
    return item && !item->IsThumbnailDone();
}

void TB_RightListCtrl::OnGenerateThumbnails()
{
    if (mode() == LargeIcons)
    {
        LookUpPendingThumbnails();
        if (!m_running)
        {
            m_pending = 0;
            for (int row = 0; row < count(); ++row)
                if (IsThumbnailGenerationNeeded(dynamic_cast<TB_RightListCtrlItem*>(itemAt(row)), false))
                    ++m_pending;
            if (m_pending == 0)
                return;
        }
        m_running = true;
        for (int row = 0; row < count(); ++row)
        {
            auto* const item = dynamic_cast<TB_RightListCtrlItem*>(itemAt(row));
            if (!IsThumbnailGenerationNeeded(item, false))
                continue;
            SetItemPixmaps(item, false, false);
            item->SetThumbnailDone(true);
            m_progress = row;
            m_timer->start(kThumbnailTickMs);
            return;
        }
    }
    m_timer->stop();
    m_pending = 0;
    m_progress = 0;
    m_running = false;
}

void TB_RightListCtrl::RemoveFromPixmapCache(TB_Node* node)
{
    if (node)
        m_pixmapCache.erase(node->GetId().AsString().ToQString());
}

void TB_RightListCtrl::RemoveFromPixmapCache(TB_ItemElem const& record)
{
    RemoveFromPixmapCache(record.GetNode());
}

void TB_RightListCtrl::CleanCatalogPixmapCache()
{
    for (int row = 0; row < count(); ++row)
        RemoveFromPixmapCache(m_items.At(GetItemId(itemAt(row))));
}
