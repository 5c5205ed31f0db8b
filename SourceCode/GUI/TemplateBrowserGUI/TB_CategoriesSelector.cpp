#include "TB_CategoriesSelector.h"

#include "RM_RenderResource.h"
#include "TB_CatalogRootNode.h"
#include "TB_LeftTreeCtrl.h"
#include "TB_RightListCtrl.h"
#include "TB_TemplateMgr.h"

#include <QEnterEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

TB_CategoriesSelectorItem::TB_CategoriesSelectorItem(TB_CategoriesSelector* selector, TB_ItemId id,
                                                     QPixmap const& book)
    : QAbstractButton(selector), m_id(id), m_picture(book)
{
    resize(m_picture.isNull() ? QSize(50, 50) : m_picture.size());
    setCheckable(false);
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
    : QWidget(parent), m_items(items), m_emptyBook(QPixmap::fromImage(RM_RenderResource::RM_LoadImage(
                                           UT_String("icons/TemplateBrowserLib/emptyCatalog.png")))),
      m_label(new QLabel(this))
{
    // The same name as the tree's: commands for the left pane reach whichever of the two there is.
    setObjectName(QStringLiteral("Template Browser Left Tree Ctrl"));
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
}

QPixmap TB_CategoriesSelector::BuildCatalogPixmap(TB_ItemElem const& record) const
{
    auto* const root = dynamic_cast<TB_CatalogRootNode*>(record.GetNode());
    PL_FileSpec folder;
    if (!root || !root->GetTemplateFolder(folder))
        return {};
    // The library's own book picture, when its folder holds one.
    PL_FileSpec book;
    if (TB_Names::JoinInFolder(folder, UT_String("book.png"), book) && book.IsFile())
        return QPixmap(book.GetFilePath().ToQString());
    return {};
}

TB_CategoriesSelectorItem* TB_CategoriesSelector::AddBook(TB_CatalogRootNode* root)
{
    TB_ItemId const id = m_items.Add(TB_ItemElem(root));
    auto* const book = new TB_CategoriesSelectorItem(this, id, m_emptyBook);
    if (TB_ItemElem* const record = m_items.Get(id))
        record->SetTreeItem(book);
    book->setPixmap(BuildCatalogPixmap(m_items.At(id)));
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
        TB_CategoriesSelectorItem* const first = m_books.front();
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
    if (m_right)
        m_right->Update(GetSelectedItemId());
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
    int const left = n > kMaxInOrder ? n / 2 : index;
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
    for (auto it = m_books.begin(); it != m_books.end(); ++it)
        if (m_items.At((*it)->GetItemId()).GetGuid() == nodeId)
        {
            TB_CategoriesSelectorItem* const book = *it;
            bool const wasSelected = book == m_selected;
            m_books.erase(it);
            m_items.RemoveItem(book->GetItemId());
            delete book;
            if (wasSelected)
            {
                m_selected = nullptr;
                if (!m_books.empty())
                    setSelected(m_books.front());
            }
            ScrollTo(selectedItemNdx());
            return true;
        }
    return false;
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
    for (TB_CategoriesSelectorItem* const book : m_books)
        if (m_items.At(book->GetItemId()).GetGuid() == nodeId)
        {
            book->update();
            return true;
        }
    return false;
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
