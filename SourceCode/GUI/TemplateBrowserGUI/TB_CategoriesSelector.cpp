#include "TB_CategoriesSelector.h"

#include "AS_DopeSheetNotif.h"
#include "CAnimationSetObj.h"
#include "CDopeSheetObj.h"
#include "DD_DragFileDescriptor.h"
#include "GUT_CmdUI.h"
#include "GUT_ConfigGUI.h"
#include "GUT_FileDialog.h"
#include "TB_CatalogRootNode.h"
#include "TB_Commands.h"
#include "TB_FileNodes.h"
#include "TB_LeftTreeCtrl.h"
#include "TB_RightListCtrl.h"
#include "TB_TemplateMgr.h"
#include "TemplateBrowserTr.h"
#include "UT_Config.h"
#include "UT_ConfigCore.h"
#include "UT_MessageHandler.h"
#include "UT_SkinsManager.h"
#include "UT_UndoRedoManager.h"

#include <QApplication>
#include <QEnterEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QStandardPaths>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace
{
// The question boxes of the library commands: "No" cancels.
bool Ask(QString const& question)
{
    return UT_MessageBox(2, UT_String(), UT_String(question),
                         UT_String(TemplateBrowserTr::TB_CategoriesSelector::tr("Yes")),
                         UT_String(TemplateBrowserTr::TB_CategoriesSelector::tr("No"))) == 1;
}

bool BookPictures()
{
    return UT_Config<GUT_ConfigGUI>::GetConfig(GUT_ConfigGUI::BookPictures);
}

// A picture file of the library's own folder ("book.png", "thumbnail.png"); null when there is none.
QPixmap LibraryPicture(TB_CatalogRootNode* root, char const* name)
{
    PL_FileSpec folder;
    PL_FileSpec file;
    if (!root || !root->GetTemplateFolder(folder) || !TB_Names::JoinInFolder(folder, UT_String(name), file) ||
        !file.IsFile())
        return {};
    return QPixmap(file.GetFilePath().ToQString());
}

// The library's own child of that identifier, else null.
TB_Node* ChildWithId(TB_CatalogRootNode* root, UT_Id const& id)
{
    for (auto it = root->Begin(); it != root->End(); ++it)
        if ((*it)->GetId() == id)
            return *it;
    return nullptr;
}
} // namespace

TB_CategoriesSelectorItem::TB_CategoriesSelectorItem(TB_CategoriesSelector* selector, TB_ItemId id,
                                                     QPixmap const& book)
    : QAbstractButton(selector), m_id(id), m_picture(book), m_selector(selector)
{
    resize(m_picture.isNull() ? QSize(50, 50) : m_picture.size());
    setCheckable(false);
    AddSupportedObject(*DD_DragTemplateFileDescriptor::s_pObjectType);
    ConnectTo(DD_QtComponent(this));
}

void TB_CategoriesSelectorItem::ResetThumbnail()
{
    if (BookPictures())
    {
        m_picture = m_selector->EmptyBook();
        resize(m_picture.isNull() ? QSize(50, 50) : m_picture.size());
    }
    m_hasThumbnail = false;
    update();
}

DD_DropMode TB_CategoriesSelectorItem::DragEnter(DD_DragMessage const& message,
                                                 DD_DragObjectDescriptor const&)
{
    if (!(message.m_guid == m_drag.id))
    {
        m_drag.id = message.m_guid;
        m_drag.picture = m_picture;
        m_drag.hasThumbnail = m_hasThumbnail;
        m_drag.accepted = m_selector->UpdateThumbnailWith(this, m_drag.id);
    }
    DD_DropMode mode;
    mode.m_copy = m_drag.accepted;
    return mode;
}

DD_DropMode TB_CategoriesSelectorItem::DragOver(DD_DragMessage const& message,
                                                DD_DragObjectDescriptor const& descriptor)
{
    return DragEnter(message, descriptor);
}

void TB_CategoriesSelectorItem::DragLeave()
{
    m_drag.id = UT_Id(0);
    if (!m_drag.accepted)
        return;
    m_drag.accepted = false;
    // The book is built again from what the library holds, which the preview did not change.
    ResetThumbnail();
    m_selector->UpdateThumbnailof(this);
}

bool TB_CategoriesSelectorItem::DropObject(DD_DropMode const&, DD_DragObject&)
{
    UT_Id const id = m_drag.id;
    bool const previewed = m_drag.accepted;
    // The drag is over: a later drag of the same template previews afresh.
    m_drag = DragOpInfo();
    // Only what the preview offered is taken; anything else is answered as refused.
    return previewed && m_selector->ResetThumbnailWith(this, id);
}

void TB_CategoriesSelectorItem::setPixmap(QPixmap const& picture)
{
    if (picture.isNull())
        return;
    m_picture = picture;
    m_hasThumbnail = true;
    resize(picture.size());
    update();
}

void TB_CategoriesSelectorItem::SetLook(double scale, double opacity)
{
    m_scale = std::min(scale, 1.0);
    m_opacity = std::min(opacity, 1.0);
    update();
}

void TB_CategoriesSelectorItem::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    double scale = m_scale;
    double opacity = m_opacity;
    if (m_hovered)
    {
        scale -= 0.04;
        opacity = 1.0;
    }
    if (m_pressed)
    {
        scale -= 0.04;
        opacity = 1.0;
    }
    painter.scale(scale, scale);
    painter.setOpacity(opacity);
    int const x = static_cast<int>((height() - height() * scale) * 0.5);
    int const y = static_cast<int>((width() - width() * scale) * 0.5);
    painter.drawPixmap(x, y, m_picture);
}

void TB_CategoriesSelectorItem::mousePressEvent(QMouseEvent* event)
{
    m_pressed = true;
    QAbstractButton::mousePressEvent(event);
}

void TB_CategoriesSelectorItem::mouseReleaseEvent(QMouseEvent* event)
{
    m_pressed = false;
    QAbstractButton::mouseReleaseEvent(event);
}

void TB_CategoriesSelectorItem::enterEvent(QEnterEvent* event)
{
    m_hovered = true;
    QAbstractButton::enterEvent(event);
}

void TB_CategoriesSelectorItem::leaveEvent(QEvent* event)
{
    m_hovered = false;
    QAbstractButton::leaveEvent(event);
}

TB_CategoriesSelector::TB_CategoriesSelector(TB_ItemCol& items, QWidget* parent)
    : QWidget(parent), m_items(items), m_label(new QLabel(this))
{
    // The same name as the tree's: commands for the left pane reach whichever of the two there is.
    setObjectName(QStringLiteral("Template Browser Left Tree Ctrl"));
    if (BookPictures())
        m_emptyBook =
            UT_SkinsManager::GetInstance()->LoadPixmap(QStringLiteral("templateBrowser/emptyCatalog.png"));
    setFixedHeight(m_emptyBook.isNull() ? 50 : m_emptyBook.height() + 10);
    m_label->hide();
}

TB_CategoriesSelector::~TB_CategoriesSelector()
{
    Clear();
}

void TB_CategoriesSelector::SetRightPane(TB_RightListCtrlIntr* list)
{
    m_right = dynamic_cast<TB_RightListCtrl*>(list);
}

void TB_CategoriesSelector::Clear()
{
    for (TB_CategoriesSelectorItem* const book : m_books)
    {
        m_items.RemoveItem(book->GetItemId());
        delete book;
    }
    m_books.clear();
    m_selected = nullptr;
    if (m_shownCatalog)
        m_items.RemoveItem(m_shownCatalog);
    m_shownCatalog = 0;
}

TB_CatalogNode* TB_CategoriesSelector::FirstFilledCatalog(TB_CatalogNode* catalog)
{
    if (!catalog)
        return nullptr;
    for (auto it = catalog->Begin(); it != catalog->End(); ++it)
        if (!(*it)->AsCatalog())
            return catalog;
    for (auto it = catalog->Begin(); it != catalog->End(); ++it)
        if (TB_CatalogNode* const filled = FirstFilledCatalog((*it)->AsCatalog()))
            return filled;
    return nullptr;
}

QPixmap TB_CategoriesSelector::BookOf(TB_CatalogRootNode* root) const
{
    QPixmap const own = LibraryPicture(root, "book.png");
    return own.isNull() ? m_emptyBook : own;
}

QPixmap TB_CategoriesSelector::SearchForCatalogThumb(TB_CatalogRootNode* root) const
{
    if (!root)
        return {};
    if (TB_Node* const source = root->GetThumbnailSource())
        if (source->GetFileType() == TB_Node::eTemplateFile)
            return m_right ? m_right->GetItemPixmaps(source, false) : QPixmap();
    return LibraryPicture(root, "thumbnail.png");
}

QPixmap TB_CategoriesSelector::BuildCatalogPixamp(TB_ItemElem const& record) const
{
    auto* const root = dynamic_cast<TB_CatalogRootNode*>(record.GetNode());
    if (!root)
        return {};
    QPixmap thumbnail = SearchForCatalogThumb(root);
    if (thumbnail.isNull() && root->Begin() != root->End())
    {
        TB_Node* const first = *root->Begin();
        if (first->GetFileType() == TB_Node::eTemplateFile && m_right)
            thumbnail = m_right->GetItemPixmaps(first, false);
    }
    if (thumbnail.isNull())
        return {};
    return BookPictures() ? MergeThumbnail(BookOf(root), thumbnail) : ScaleThumbnail(thumbnail);
}

QPixmap TB_CategoriesSelector::ScaleThumbnail(QPixmap const& thumbnail)
{
    return thumbnail.isNull() ? QPixmap() : thumbnail.scaledToHeight(50, Qt::FastTransformation);
}

QPixmap TB_CategoriesSelector::MergeThumbnail(QPixmap const& book, QPixmap const& thumbnail)
{
    using Config = UT_Config<GUT_ConfigGUI>;
    QRect const frame(Config::GetConfig(GUT_ConfigGUI::BookThumbnailLeft),
                      Config::GetConfig(GUT_ConfigGUI::BookThumbnailTop),
                      Config::GetConfig(GUT_ConfigGUI::BookThumbnailWidth),
                      Config::GetConfig(GUT_ConfigGUI::BookThumbnailHeight));
    int const w = thumbnail.width();
    int const h = thumbnail.height();
    if (book.isNull() || w <= 0 || h <= 0 || frame.width() <= 0 || frame.height() <= 0)
        return book;
    // The band of the thumbnail with the frame's proportions, centred across the side that is too long. The
    // proportions compare in whole numbers, as the frame and the square thumbnails are made for.
    QRect source;
    if (frame.height() / frame.width() > w / h)
    {
        int const crop = frame.width() * w / frame.height();
        int const offset = (h - crop) / 2;
        source = QRect(QPoint(offset, 0), QPoint(offset + crop - 1, w - 1));
    }
    else
    {
        int const crop = frame.height() * h / frame.width();
        int const offset = (w - crop) / 2;
        source = QRect(QPoint(0, offset), QPoint(h - 1, offset + crop - 1));
    }
    QPixmap merged = book.copy();
    QPainter painter(&merged);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawPixmap(frame, thumbnail, source);
    painter.drawRect(frame);
    return merged;
}

QPixmap TB_CategoriesSelector::Compose(QPixmap const& book, QPixmap const& thumbnail)
{
    return BookPictures() ? MergeThumbnail(book, thumbnail) : ScaleThumbnail(thumbnail);
}

void TB_CategoriesSelector::UpdateThumbnailof(TB_CategoriesSelectorItem* book)
{
    if (book && !book->HasThumbnail())
        book->setPixmap(BuildCatalogPixamp(m_items.At(book->GetItemId())));
}

bool TB_CategoriesSelector::UpdateThumbnailWith(TB_CategoriesSelectorItem* book, UT_Id const& templateId)
{
    auto* const root =
        book ? dynamic_cast<TB_CatalogRootNode*>(m_items.At(book->GetItemId()).GetNode()) : nullptr;
    // A library that cannot keep the choice would forget the dropped template when it is next opened.
    if (!root || root->IsLocked() || !m_right ||
        !UT_Config<UT_ConfigCore>::GetConfig(UT_ConfigCore::TemplateThumbnails))
        return false;
    TB_Node* const node = ChildWithId(root, templateId);
    if (!node || node->GetFileType() != TB_Node::eTemplateFile)
        return false;
    QPixmap const preview = Compose(BookOf(root), m_right->GetItemPixmaps(node, false));
    if (preview.isNull())
        return false;
    book->setPixmap(preview);
    return true;
}

bool TB_CategoriesSelector::ResetThumbnailWith(TB_CategoriesSelectorItem* book, UT_Id const& templateId)
{
    auto* const root =
        book ? dynamic_cast<TB_CatalogRootNode*>(m_items.At(book->GetItemId()).GetNode()) : nullptr;
    if (!root || root->IsLocked())
        return false;
    TB_Node* const node = ChildWithId(root, templateId);
    if (!node)
        return false;
    root->SetThumbnailSource(node);
    // The choice lives in the library's side file, which only a save of the library writes.
    root->SetModif(true);
    book->ResetThumbnail();
    UpdateThumbnailof(book);
    return true;
}

TB_CategoriesSelectorItem* TB_CategoriesSelector::AddBook(TB_CatalogRootNode* root)
{
    TB_ItemId const id = m_items.Add(TB_ItemElem(root));
    auto* const book = new TB_CategoriesSelectorItem(this, id, m_emptyBook);
    if (TB_ItemElem* const record = m_items.Get(id))
        record->SetTreeItem(book);
    UpdateThumbnailof(book);
    connect(book, &QAbstractButton::clicked, this, &TB_CategoriesSelector::OnCatalogClicked);
    book->show();
    m_books.push_back(book);
    return book;
}

void TB_CategoriesSelector::CrtlSyncToRootNodes()
{
    Clear();
    for (TB_CatalogRootNode* const root : TB_TemplateMgr::GetInstance()->GetRootNodes())
        AddBook(root);
    if (!m_books.empty())
    {
        TB_CategoriesSelectorItem* first = m_books.front();
        if (m_firstFilledCatalog)
            for (TB_CategoriesSelectorItem* const book : m_books)
                if (FirstFilledCatalog(m_items.At(book->GetItemId()).GetCatalogNode()))
                {
                    first = book;
                    break;
                }
        m_selected = nullptr;
        setSelected(first);
    }
}

int TB_CategoriesSelector::selectedItemNdx() const
{
    auto const found = std::find(m_books.begin(), m_books.end(), m_selected);
    return found == m_books.end() ? -1 : static_cast<int>(found - m_books.begin());
}

TB_ItemId TB_CategoriesSelector::GetSelectedItemId() const
{
    return GetItemId(m_selected);
}

void TB_CategoriesSelector::setSelected(TB_CategoriesSelectorItem* item)
{
    if (item == m_selected || std::find(m_books.begin(), m_books.end(), item) == m_books.end())
        return;
    m_selected = item;
    ScrollTo(selectedItemNdx());
    UpdateSelectionLabel();
    NotifyRight();
}

void TB_CategoriesSelector::OnCatalogClicked(bool)
{
    setSelected(qobject_cast<TB_CategoriesSelectorItem*>(sender()));
}

void TB_CategoriesSelector::NotifyRight()
{
    if (!m_right)
        return;
    TB_ItemId shown = GetSelectedItemId();
    if (m_firstFilledCatalog)
    {
        if (m_shownCatalog)
            m_items.RemoveItem(m_shownCatalog);
        m_shownCatalog = 0;
        TB_CatalogNode* const library = m_items.At(shown).GetCatalogNode();
        TB_CatalogNode* const filled = FirstFilledCatalog(library);
        if (filled && filled != library)
            shown = m_shownCatalog = m_items.Add(TB_ItemElem(filled));
    }
    m_right->Update(shown);
}

void TB_CategoriesSelector::UpdateSelectionLabel()
{
    m_label->setText(SelectionLabel());
}

QString TB_CategoriesSelector::SelectionLabel() const
{
    return QString::asprintf("%i / %i", selectedItemNdx() + 1, static_cast<int>(m_books.size()));
}

void TB_CategoriesSelector::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    ScrollTo(selectedItemNdx());
}

void TB_CategoriesSelector::ScrollTo(int index)
{
    int const n = static_cast<int>(m_books.size());
    if (n == 0 || index < 0 || index >= n)
        return;
    int const inOrder = UT_Config<GUT_ConfigGUI>::GetConfig(GUT_ConfigGUI::StripBooksInOrder);
    int const left = n > inOrder ? n / 2 : index;
    int const right = n - left;
    int const half = m_emptyBook.isNull() ? 25 : m_emptyBook.width() / 2;
    int const x0 = width() / 2 - half;
    int x = x0;
    for (int j = 0; j < right; ++j)
    {
        TB_CategoriesSelectorItem* const book = m_books[std::size_t((index + j) % n)];
        book->SetLook(std::pow(0.85, j), std::pow(0.55, j));
        book->move(x, 5);
        x = static_cast<int>(x + book->height() * book->Scale());
    }
    x = x0;
    for (int j = 1; j <= left; ++j)
    {
        TB_CategoriesSelectorItem* const book = m_books[std::size_t(((index - j) % n + n) % n)];
        book->SetLook(std::pow(0.85, j), std::pow(0.55, j));
        x = static_cast<int>(x - (book->height() * book->Scale() + 5));
        book->move(x, 5);
    }
}

bool TB_CategoriesSelector::RemoveTBItem(TB_Node*, UT_Id const& nodeId)
{
    if (TB_CategoriesSelectorItem* const book = GetItemFromGuid(nodeId))
    {
        RemoveBook(book);
        return true;
    }
    return false;
}

void TB_CategoriesSelector::RemoveBook(TB_CategoriesSelectorItem* book)
{
    auto const found = std::find(m_books.begin(), m_books.end(), book);
    if (found == m_books.end())
        return;
    int const position = selectedItemNdx();
    m_books.erase(found);
    if (book == m_selected)
        m_selected = nullptr;
    book->disconnect();
    m_items.RemoveItem(book->GetItemId());
    delete book;
    // The book now at the selected place is selected; with none left nothing is.
    if (!m_selected)
        setSelectedItemNdx(position < 0 ? 0 : position);
    ScrollTo(selectedItemNdx());
}

bool TB_CategoriesSelector::InsertTBItem(TB_Node* node, UT_Id const&)
{
    // The strip shows libraries only; catalogs inside them are the list's business.
    auto* const root = dynamic_cast<TB_CatalogRootNode*>(node);
    if (!root)
        return false;
    AddBook(root);
    ScrollTo(selectedItemNdx());
    return true;
}

bool TB_CategoriesSelector::SetParentNameAndSort(TB_Node*, UT_Id const& nodeId)
{
    TB_CategoriesSelectorItem* const book = GetItemFromGuid(nodeId);
    if (!book)
        return false;
    SetParentName(book->GetItemId());
    book->update();
    return true;
}

void TB_CategoriesSelector::SetParentName(TB_ItemId id)
{
    // The strip holds library records only.
    QString caption = TemplateBrowserTr::TB_CategoriesSelector::tr("Library - ");
    if (TB_Node const* const node = m_items.At(id).GetNode())
    {
        QStringList names;
        for (TB_Node const* at = node; at; at = at->GetParentNode())
            names.prepend(at->GetName().ToQString());
        caption += names.join(QLatin1Char('\\'));
    }
    emit ChangeParentName(caption);
}

TB_CategoriesSelectorItem* TB_CategoriesSelector::GetItemFromGuid(UT_Id const& guid) const
{
    // The first record in identifier order showing the node decides which book it is.
    TB_CategoriesSelectorItem* found = nullptr;
    for (TB_CategoriesSelectorItem* const book : m_books)
        if (m_items.At(book->GetItemId()).GetGuid() == guid &&
            (!found || book->GetItemId() < found->GetItemId()))
            found = book;
    return found;
}

TB_ItemElem const& TB_CategoriesSelector::GetSelectedItemElem() const
{
    return m_items.At(GetSelectedItemId());
}

void TB_CategoriesSelector::SelectNode(TB_Node* node)
{
    if (!node)
        return;
    std::vector<TB_Node*> chain;
    for (TB_Node* at = node; at; at = at->GetParentNode())
        chain.insert(chain.begin(), at);
    for (TB_Node* const at : chain)
        if (TB_CategoriesSelectorItem* const book = GetItemFromGuid(at->GetId()))
            setSelected(book);
}

void TB_CategoriesSelector::setSelectedItemNdx(int index)
{
    if (m_books.empty())
    {
        m_selected = nullptr;
        UpdateSelectionLabel();
        return;
    }
    int const last = static_cast<int>(m_books.size()) - 1;
    setSelected(m_books[std::size_t(std::clamp(index, 0, last))]);
}

void TB_CategoriesSelector::RefreshForRemove(UT_Id const& parentId, UT_Id const&)
{
    RefreshForAdd(parentId, nullptr);
}

void TB_CategoriesSelector::RefreshForAdd(UT_Id const& parentId, TB_Node*)
{
    for (TB_CategoriesSelectorItem* const book : std::vector<TB_CategoriesSelectorItem*>(m_books))
        if (m_items.At(book->GetItemId()).GetGuid() == parentId)
        {
            book->ResetThumbnail();
            UpdateThumbnailof(book);
            setSelected(book);
        }
}

// Library commands.

TB_CatalogRootNode* TB_CategoriesSelector::SelectedGlobalLibrary() const
{
    auto* const root = dynamic_cast<TB_CatalogRootNode*>(GetSelectedItemElem().GetNode());
    return root && root->IsGlobal() ? root : nullptr;
}

void TB_CategoriesSelector::LeaveEditedTemplate()
{
    if (!m_set || !m_set->IsCurrDSaTemplate() || m_set->GetDopeSheetOrder().empty())
        return;
    CDopeSheetObj* const first = m_set->GetDopeSheetOrder().front();
    m_set->SetCurrentDopeSheet(first, CAnimationSetObj::eScene);
    m_set->GetDopeSheetNotifProxy()->NotifyDopeSheet(nullptr, AS_DopeSheetUpdateData::eCurrentSceneChanged,
                                                     *first);
}

void TB_CategoriesSelector::ClearUndo()
{
    if (m_set)
        m_set->GetUndoRedoManager()->ClearAll();
}

void TB_CategoriesSelector::OnUpdateNewLibrary(GUT_CmdUI* cmdUI)
{
    cmdUI->SetEnabled(isVisible());
}

void TB_CategoriesSelector::OnNewLibrary()
{
    PL_FileSpec folder;
    if (!TB_TemplateMgr::GetTemplateFolder(folder, false))
        return;
    if (!folder.IsFolder() && (folder.CreateFolder() != 0 || !folder.IsFolder()))
        return;
    PL_FileSpec libraryFolder;
    UT_String name;
    do
    {
        name = TB_TemplateMgr::GetNextCatalogName();
        if (!TB_Names::JoinInFolder(folder, name, libraryFolder))
            return;
    } while (libraryFolder.EntryExists());
    if (libraryFolder.CreateFolder() != 0 || !libraryFolder.IsFolder())
        return;
    PL_FileSpec file(libraryFolder);
    file.Add(name + UT_String(".zvc"));
    TB_CatalogRootNode* const root = TB_TemplateMgr::GetInstance()->NewGlobalRootNode(file, name);
    if (!root)
        return;
    TB_CategoriesSelectorItem* const book = AddBook(root);
    root->Lock(false);
    root->SetModif(true);
    setSelected(book);
}

void TB_CategoriesSelector::OnUpdateOpenLibrary(GUT_CmdUI* cmdUI)
{
    cmdUI->SetEnabled(isVisible());
}

bool TB_CategoriesSelector::OpenLibraryFile(PL_FileSpec const& file)
{
    if (!file.IsValid())
        return true;
    TB_TemplateMgr* const manager = TB_TemplateMgr::GetInstance();
    if (manager->IsTemplateLoaded(file))
    {
        UT_WarningMessage(UT_String(TemplateBrowserTr::TB_CategoriesSelector::tr(
            "A template library in this folder is already opened. Choose a "
            "different template library.\n[E1139]")));
        return false;
    }
    TB_CatalogRootNode* const root = manager->OpenGlobalRootNode(file, true, false, false);
    if (!root)
    {
        UT_WarningMessage(UT_String(TemplateBrowserTr::TB_CategoriesSelector::tr(
                                        "Cannot open following library:\nPath:\"%1\".\n[E1140]")
                                        .arg(file.GetFilePath().ToQString())));
        return false;
    }
    AddBook(root);
    // Remembered for the next start at once: opening a library is not a change the quit asks to save.
    manager->StoreGlobalTemplateList();
    ScrollTo(selectedItemNdx());
    return true;
}

void TB_CategoriesSelector::OnOpenLibrary()
{
    PL_FileSpec const documents{
        UT_String(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation))};
    for (;;)
    {
        std::vector<PL_FileSpec> const chosen = GUT_FileDialog::GetOpenFileName(
            false, documents,
            UT_String(TemplateBrowserTr::TB_CategoriesSelector::tr("Template Library(*.zvc)")), window(),
            "OpenLibrary", UT_String());
        if (chosen.empty() || OpenLibraryFile(chosen.front()))
            return;
    }
}

void TB_CategoriesSelector::OnUpdateCloseLibrary(GUT_CmdUI* cmdUI)
{
    cmdUI->SetEnabled(SelectedGlobalLibrary() != nullptr);
}

void TB_CategoriesSelector::OnCloseLibrary()
{
    TB_CatalogRootNode* const root = SelectedGlobalLibrary();
    if (!root)
        return;
    if (root->IsSomethingModified() &&
        !Ask(TemplateBrowserTr::TB_CategoriesSelector::tr(
            "Closing a modified library. Changes done to this library will not be saved.\nDo you want to "
            "close this library?")))
        return;
    LeaveEditedTemplate();
    ClearUndo();
    if (m_right)
        m_right->CleanCatalogPixmapCache();
    RemoveTBItem(root, root->GetId());
    TB_TemplateMgr::GetInstance()->DeleteRootNode(root);
    TB_TemplateMgr::GetInstance()->StoreGlobalTemplateList();
    if (m_right)
        m_right->ClearListCtrl();
}

void TB_CategoriesSelector::OnUpdateDeleteLibrary(GUT_CmdUI* cmdUI)
{
    TB_Node* const node = GetSelectedItemElem().GetNode();
    cmdUI->SetEnabled(node && node->IsLibraryRoot() && !node->IsLocked() && isVisible());
}

void TB_CategoriesSelector::OnDeleteLibrary()
{
    TB_CatalogRootNode* const root = SelectedGlobalLibrary();
    if (!root || root->IsLocked())
        return;
    int const position = selectedItemNdx();
    if (!Ask(TemplateBrowserTr::TB_CategoriesSelector::tr("Are you sure you want to remove the collection?")))
        return;
    LeaveEditedTemplate();
    ClearUndo();
    TB_ItemElem const record = GetSelectedItemElem();
    PL_FileSpec folder;
    root->GetTemplateFolder(folder);
    // Only the library's own files go, and the folder only when nothing else is in it.
    TB_LeftTreeCtrl::DeleteLibraryFiles(record, folder);
    if (m_right)
        m_right->CleanCatalogPixmapCache();
    RemoveTBItem(root, root->GetId());
    TB_TemplateMgr::GetInstance()->DeleteRootNode(root);
    TB_TemplateMgr::GetInstance()->StoreGlobalTemplateList();
    if (m_right)
        m_right->ClearListCtrl();
    setSelectedItemNdx(position);
    QTimer::singleShot(0, this, &TB_CategoriesSelector::UpdateRight);
}

void TB_CategoriesSelector::OnUpdateLock(GUT_CmdUI* cmdUI)
{
    TB_CatalogRootNode* const root = SelectedGlobalLibrary();
    cmdUI->SetEnabled(root != nullptr);
    cmdUI->SetCheck(root && !root->IsLocked(), true);
}

void TB_CategoriesSelector::OnLock()
{
    TB_CatalogRootNode* const root = SelectedGlobalLibrary();
    if (!root)
        return;
    bool const locked = root->IsLocked();
    bool const modified = root->IsSomethingModified();
    if (!locked)
    {
        if (modified && !Ask(TemplateBrowserTr::TB_CategoriesSelector::tr(
                            "Any changes done to this library will not be saved. The original version will "
                            "be reloaded from the disk.\nDo you want to release all rights to modify this "
                            "library?")))
            return;
        ClearUndo();
    }
    if (!root->Lock(!locked))
    {
        UT_WarningMessage(UT_String(TemplateBrowserTr::TB_CategoriesSelector::tr(
            "Cannot obtain write access on this library.\n[E1137]")));
        return;
    }
    // A library read back from disk comes without write access held or given up, so the new state is set on
    // the reloaded copy in every case: else releasing an unchanged library would leave it writable.
    TB_CatalogRootNode* const reloaded = ReloadRoot();
    if (!reloaded || !reloaded->Lock(!locked))
        UT_WarningMessage(UT_String(TemplateBrowserTr::TB_CategoriesSelector::tr(
            "Cannot obtain write access on this library.\n[E1138]")));
}

TB_CatalogRootNode* TB_CategoriesSelector::ReloadRoot()
{
    TB_Node* const node = GetSelectedItemElem().GetNode();
    if (!node)
        return nullptr;
    UT_String const fullName = node->GetFullDisplayName();
    TB_CatalogRootNode* root = node->GetRoot();
    if (!root || !root->IsGlobal())
        return nullptr;
    LeaveEditedTemplate();
    if (root->IsSomethingModified())
        ClearUndo();
    if (m_right)
        m_right->CleanCatalogPixmapCache();
    RemoveTBItem(root, root->GetId());
    if (m_right)
        m_right->ClearListCtrl();
    if (TB_CatalogRootNode* const reloaded = TB_TemplateMgr::GetInstance()->ReloadRootNode(root))
        root = reloaded;
    TB_CategoriesSelectorItem* const book = AddBook(root);
    TB_Node* const again = root->Find(fullName);
    if (again && again != root)
        SelectNode(again);
    else
        setSelected(book);
    ScrollTo(selectedItemNdx());
    return root;
}

void TB_CategoriesSelector::OnUpdateSelectNext(GUT_CmdUI* cmdUI)
{
    cmdUI->SetEnabled(isVisible());
}

void TB_CategoriesSelector::OnSelectNext()
{
    int const n = static_cast<int>(m_books.size());
    if (n == 0)
        return;
    int const at = selectedItemNdx();
    setSelectedItemNdx(at < 0 || at + 1 >= n ? 0 : at + 1);
}

void TB_CategoriesSelector::OnUpdateSelectPrev(GUT_CmdUI* cmdUI)
{
    cmdUI->SetEnabled(isVisible());
}

void TB_CategoriesSelector::OnSelectPrev()
{
    int const n = static_cast<int>(m_books.size());
    if (n == 0)
        return;
    int const at = selectedItemNdx();
    setSelectedItemNdx(at <= 0 ? n - 1 : at - 1);
}

void TB_CategoriesSelector::OnUpdateTbLeftContextDelete(GUT_CmdUI* cmdUI)
{
    TB_Node* const node = GetSelectedItemElem().GetNode();
    cmdUI->SetEnabled(node && !node->IsLocked() && !node->IsLibraryRoot());
    cmdUI->SetText(UT_String(TemplateBrowserTr::TB_CategoriesSelector::tr("&Delete")));
}

void TB_CategoriesSelector::OnUpdateTbLeftContextNewCatalog(GUT_CmdUI* cmdUI)
{
    TB_Node* const node = GetSelectedItemElem().GetNode();
    cmdUI->SetEnabled(node && !node->IsLocked());
}

void TB_CategoriesSelector::OnTbLeftContextDelete()
{
    TB_Node* const node = GetSelectedItemElem().GetNode();
    if (!node || node->IsLibraryRoot())
        return;
    if (node->IsLocked())
    {
        QApplication::beep();
        return;
    }
    LeaveEditedTemplate();
    AS_DopeSheetId scene;
    if (m_set && m_set->GetCurrentDopeSheet())
        scene = m_set->GetCurrentDopeSheet()->GetDopeSheetId();
    TB_DeleteNodeCommand command(node, m_right, this, scene);
    UT_Command* const inverse = command.Execute();
    if (inverse && m_set)
        m_set->GetUndoRedoManager()->AddUndo(
            inverse, UT_String(TemplateBrowserTr::TB_CategoriesSelector::tr("&Delete")));
    else
        delete inverse;
    NotifyRight();
}

void TB_CategoriesSelector::OpenTemplateLibrary()
{
    PL_FileSpec const file(TB_LeftTreeCtrl::DefaultLibraryPath());
    TB_TemplateMgr* const manager = TB_TemplateMgr::GetInstance();
    if (!manager->IsRootNodeLoaded(file))
        if (TB_CatalogRootNode* const root = manager->OpenGlobalRootNode(file, true, false, false))
        {
            root->Lock(true);
            AddBook(root);
            ScrollTo(selectedItemNdx());
        }
    TB_TemplateMgr::SaveTemplates(true, false, true);
}
