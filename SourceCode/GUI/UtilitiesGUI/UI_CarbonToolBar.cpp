#include "UI_CarbonToolBar.h"

#include "GUT_Action.h"
#include "GUT_CmdUI.h"
#include "GUT_IdleTimeValidator.h"
#include "PR_Preferences.h"
#include "RM_RenderResource.h"
#include "UT_ColorConversion.h"
#include "UT_FormatMessage.h"

#include <QAction>
#include <QApplication>
#include <QBoxLayout>
#include <QCursor>
#include <QDialog>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMainWindow>
#include <QMenu>
#include <QPainter>
#include <QPalette>
#include <QPushButton>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWhatsThis>
#include <QWidgetAction>
#include <map>

namespace
{
// The organisation's reverse-DNS prefix of tool-bar and item identifiers.
char const kIdentifierPrefix[] = "com.zorvane.studio";
// Where the visibility and the item arrangement of each tool bar are kept.
char const kVisibilitySection[] = "ToolBarVisible";
char const kItemsSection[] = "ToolBarItems";

QString StandardIdentifier(char const* name)
{
    return QString::fromLatin1(kIdentifierPrefix) + QStringLiteral(".standard.") + QLatin1String(name);
}

// The customisation sheet: the allowed items, the items shown now in order,
// and the default set.
class UI_ToolbarCustomizeDialog : public QDialog
{
public:
    UI_ToolbarCustomizeDialog(UI_CarbonToolBar& bar, QWidget* parent) : QDialog(parent), m_bar(bar)
    {
        setWindowTitle(QCoreApplication::translate("UI_CarbonToolBar", "Customize Toolbar"));
        auto* const lists = new QHBoxLayout;
        m_allowed = new QListWidget(this);
        m_allowed->setObjectName(QStringLiteral("allowedItems"));
        m_current = new QListWidget(this);
        m_current->setObjectName(QStringLiteral("currentItems"));
        for (QString const& id : bar.AllowedIdentifiers())
            AddRow(m_allowed, id);
        for (QString const& id : bar.CurrentIdentifiers())
            AddRow(m_current, id);
        auto* const buttons = new QVBoxLayout;
        auto const button = [this, buttons](char const* text, char const* name, auto handler)
        {
            auto* const push = new QPushButton(QCoreApplication::translate("UI_CarbonToolBar", text), this);
            push->setObjectName(QLatin1String(name));
            connect(push, &QPushButton::clicked, this, handler);
            buttons->addWidget(push);
        };
        button("Add", "btnAdd",
               [this]
               {
                   if (QListWidgetItem* const item = m_allowed->currentItem())
                       AddRow(m_current, item->data(Qt::UserRole).toString());
               });
        button("Remove", "btnRemove", [this] { delete m_current->takeItem(m_current->currentRow()); });
        button("Move Up", "btnUp", [this] { Move(-1); });
        button("Move Down", "btnDown", [this] { Move(1); });
        button("Default Set", "btnDefault",
               [this]
               {
                   m_current->clear();
                   for (QString const& id : m_bar.DefaultIdentifiers())
                       AddRow(m_current, id);
               });
        buttons->addStretch(1);
        lists->addWidget(m_allowed);
        lists->addLayout(buttons);
        lists->addWidget(m_current);
        auto* const box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
        connect(box, &QDialogButtonBox::accepted, this, &QDialog::accept);
        connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
        auto* const layout = new QVBoxLayout(this);
        layout->addLayout(lists);
        layout->addWidget(box);
    }

    QStringList Chosen() const
    {
        QStringList ids;
        for (int i = 0; i < m_current->count(); ++i)
            ids << m_current->item(i)->data(Qt::UserRole).toString();
        return ids;
    }

private:
    void AddRow(QListWidget* list, QString const& id)
    {
        QString text = id.section(QLatin1Char('.'), -1);
        if (UI_CarbonToolBar::CarbonToolBarElement const* const element = m_bar.FindItemByIdetifier(id))
            text = !element->label.empty()    ? element->label.ToQString()
                   : element->actions.empty() ? text
                                              : element->actions.front()->text();
        auto* const item = new QListWidgetItem(text, list);
        item->setData(Qt::UserRole, id);
    }

    void Move(int step)
    {
        int const row = m_current->currentRow();
        int const target = row + step;
        if (row < 0 || target < 0 || target >= m_current->count())
            return;
        QListWidgetItem* const item = m_current->takeItem(row);
        m_current->insertItem(target, item);
        m_current->setCurrentRow(target);
    }

    UI_CarbonToolBar& m_bar;
    QListWidget* m_allowed = nullptr;
    QListWidget* m_current = nullptr;
};

bool ModalOrPopupActive()
{
    return QApplication::activeModalWidget() || QApplication::activePopupWidget();
}
} // namespace

std::list<UI_CarbonToolBar*> UI_CarbonToolBar::s_carbonToolBarList;
char const* const UI_CarbonToolBar::kSeparator = "separator";
char const* const UI_CarbonToolBar::kSpace = "space";
char const* const UI_CarbonToolBar::kFlexibleSpace = "flexible_space";
char const* const UI_CarbonToolBar::kCustomize = "customize";

UI_CarbonToolBar::UI_CarbonToolBar(QObject* parent, char const* name) : QObject(parent)
{
    setObjectName(QString::fromUtf8(name ? name : ""));
    s_carbonToolBarList.push_back(this);
}

UI_CarbonToolBar::~UI_CarbonToolBar()
{
    ClearItems();
    delete m_toolBar.data();
    s_carbonToolBarList.remove(this);
}

void UI_CarbonToolBar::AddAllowedAction(GUT_Action* action, UT_String const& label)
{
    if (!action)
        return;
    CarbonToolBarElement element;
    element.name = action->objectName().toStdString();
    element.label = label;
    element.actions.push_back(action);
    element.iconNames.push_back(action->GetIconName());
    if (action->isToggleAction())
        element.iconNames.push_back(action->GetIconNameToggle());
    m_elements.push_back(element);
}

void UI_CarbonToolBar::AddAllowedActionPopup(std::string const& name, UT_String const& label,
                                             std::list<GUT_Action*> const& actions)
{
    CarbonToolBarElement element;
    element.name = name;
    element.label = label;
    element.actions = actions;
    for (GUT_Action* action : actions)
        element.iconNames.push_back(action->GetIconName());
    m_elements.push_back(element);
}

void UI_CarbonToolBar::SetDefaultAction(std::list<std::string> const& names)
{
    m_defaultNames = names;
}

QString UI_CarbonToolBar::ItemIdentifier(std::string const& name) const
{
    return m_identifier + QLatin1Char('.') + QString::fromStdString(name);
}

QStringList UI_CarbonToolBar::DefaultIdentifiers() const
{
    QStringList ids;
    for (std::string const& name : m_defaultNames)
    {
        if (name == kSeparator || name == kSpace || name == kFlexibleSpace || name == kCustomize)
            ids << StandardIdentifier(name.c_str());
        else
            ids << ItemIdentifier(name);
    }
    return ids;
}

QStringList UI_CarbonToolBar::AllowedIdentifiers() const
{
    QStringList ids{StandardIdentifier(kCustomize), StandardIdentifier(kSeparator),
                    StandardIdentifier(kSpace), StandardIdentifier(kFlexibleSpace)};
    for (CarbonToolBarElement const& element : m_elements)
        ids << ItemIdentifier(element.name);
    return ids;
}

QStringList UI_CarbonToolBar::CurrentIdentifiers() const
{
    return m_shown;
}

UI_CarbonToolBar::CarbonToolBarElement const* UI_CarbonToolBar::FindItemByName(std::string const& name) const
{
    for (CarbonToolBarElement const& element : m_elements)
        if (element.name == name)
            return &element;
    return nullptr;
}

UI_CarbonToolBar::CarbonToolBarElement const*
UI_CarbonToolBar::FindItemByIdetifier(QString const& identifier) const
{
    QByteArray const utf8 = identifier.toUtf8();
    // Identifiers longer than the system's buffer never named an item.
    if (utf8.isEmpty() || utf8.size() >= 256)
        return nullptr;
    int const dot = static_cast<int>(utf8.lastIndexOf('.'));
    if (dot <= 0)
        return nullptr;
    return FindItemByName(utf8.mid(dot + 1).toStdString());
}

TToolbarItem* UI_CarbonToolBar::CreateToolbarItemForIdentifier(QString const& identifier)
{
    CarbonToolBarElement const* const element = FindItemByIdetifier(identifier);
    if (!element || element->actions.empty())
        return nullptr;
    std::vector<UT_String> const names(element->iconNames.begin(), element->iconNames.end());
    std::vector<QIcon> icons;
    GUT_Action* const first = element->actions.front();
    if (element->actions.size() == 1 && !first->isToggleAction())
        icons.push_back(LoadIconRef(names.empty() ? UT_String() : names[0], false));
    else if (element->actions.size() == 1)
    {
        UT_String const normal = names.empty() ? UT_String() : names[0];
        icons.push_back(LoadIconRef(normal, false));
        icons.push_back(!first->GetIconNameToggle().empty() && names.size() > 1 ? LoadIconRef(names[1], false)
                                                                                : LoadIconRef(normal, true));
    }
    else if (names.size() == element->actions.size())
    {
        for (UT_String const& name : names)
            icons.push_back(LoadIconRef(name, false));
    }
    else
        return nullptr;
    auto* const item = new TToolbarItem(this, element->name, element->actions, icons);
    QAction* const shown = item->GetItemAction();
    shown->setText(!element->label.empty() ? element->label.ToQString() : first->text());
    shown->setToolTip(first->toolTip());
    shown->setStatusTip(first->toolTip());
    return item;
}

void UI_CarbonToolBar::ClearItems()
{
    for (TToolbarItem* item : m_items)
        delete item;
    m_items.clear();
    if (m_toolBar)
        m_toolBar->clear();
}

void UI_CarbonToolBar::AddStandardItem(QString const& identifier)
{
    if (identifier == StandardIdentifier(kSeparator))
        m_toolBar->addSeparator();
    else if (identifier == StandardIdentifier(kSpace) || identifier == StandardIdentifier(kFlexibleSpace))
    {
        auto* const space = new QWidget(m_toolBar);
        if (identifier == StandardIdentifier(kSpace))
            space->setFixedWidth(32);
        else
            space->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        m_toolBar->addWidget(space);
    }
    else if (identifier == StandardIdentifier(kCustomize))
    {
        QAction* const customize =
            m_toolBar->addAction(QCoreApplication::translate("UI_CarbonToolBar", "Customize"));
        connect(customize, &QAction::triggered, this, &UI_CarbonToolBar::OnCustomizeToolbar);
    }
}

void UI_CarbonToolBar::SetItems(QStringList const& identifiers)
{
    if (!m_toolBar)
        return;
    ClearItems();
    m_shown.clear();
    for (QString const& id : identifiers)
    {
        // A name without an element (or one of unusable shape) keeps its
        // place in the arrangement but shows nothing.
        m_shown << id;
        if (id.startsWith(StandardIdentifier("")))
        {
            AddStandardItem(id);
            continue;
        }
        if (TToolbarItem* const item = CreateToolbarItemForIdentifier(id))
        {
            m_items.push_back(item);
            m_toolBar->addAction(item->GetItemAction());
        }
    }
    PR_Preferences::StoreUserPref(UT_String(kItemsSection), UT_String(m_identifier),
                                  UT_String(m_shown.join(QLatin1Char(' '))));
}

void UI_CarbonToolBar::Create(UT_String const& name)
{
    m_identifier = QString::fromLatin1(kIdentifierPrefix) + QLatin1Char('.') + name.ToQString();
    m_toolBar = new QToolBar;
    m_toolBar->setObjectName(m_identifier);
    m_toolBar->setMovable(false);
    m_toolBar->setIconSize(QSize(32, 32));
    m_toolBar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    m_toolBar->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_toolBar, &QWidget::customContextMenuRequested, this,
            [this]
            {
                QMenu menu;
                menu.addAction(QCoreApplication::translate("UI_CarbonToolBar", "Customize Toolbar..."), this,
                               &UI_CarbonToolBar::OnCustomizeToolbar);
                menu.exec(QCursor::pos());
            });
    // The arrangement the user made is kept like the system kept it: by
    // identifier.
    UT_String const stored =
        PR_Preferences::LoadUserPref(UT_String(kItemsSection), UT_String(m_identifier), UT_String());
    QStringList ids = stored.ToQString().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (ids.isEmpty())
        ids = DefaultIdentifiers();
    SetItems(ids);
    GUT_IdleTimeValidator::GetInstance()->ConnectItem(this, "1validate()");
}

void UI_CarbonToolBar::ApplyStoredVisibility()
{
    if (!m_toolBar)
        return;
    bool const shown =
        PR_Preferences::LoadUserPref(UT_String(kVisibilitySection), UT_String(m_identifier), 1) != 0;
    m_toolBar->setVisible(shown);
}

void UI_CarbonToolBar::AddToWindow(QWidget* window)
{
    if (!m_toolBar || !window)
        return;
    m_window = window;
    if (auto* const main = qobject_cast<QMainWindow*>(window))
        main->addToolBar(Qt::TopToolBarArea, m_toolBar);
    else
    {
        m_toolBar->setParent(window);
        if (auto* const box = qobject_cast<QBoxLayout*>(window->layout()))
            box->insertWidget(0, m_toolBar);
    }
    ApplyStoredVisibility();
}

void UI_CarbonToolBar::ResetQWindow(QWidget* window)
{
    if (!window)
        return;
    QSize const size = window->size();
    window->resize(size.width(), size.height() - 1);
    window->resize(size);
}

bool UI_CarbonToolBar::IsShown() const
{
    return m_toolBar && !m_toolBar->isHidden();
}

void UI_CarbonToolBar::SaveState()
{
    if (!m_toolBar)
        return;
    PR_Preferences::StoreUserPref(UT_String(kVisibilitySection), UT_String(m_identifier), IsShown() ? 1 : 0);
}

void UI_CarbonToolBar::EnterFullScreen()
{
    m_fullScreen = true;
}

void UI_CarbonToolBar::ExitFullScreen()
{
    m_fullScreen = false;
    ApplyStoredVisibility();
}

void UI_CarbonToolBar::OnShowHideToolbar()
{
    if (!m_toolBar)
        return;
    m_toolBar->setVisible(m_toolBar->isHidden());
    ResetQWindow(m_window);
}

void UI_CarbonToolBar::OnUpdateShowHideToolbar(GUT_CmdUI* ui)
{
    if (!ui)
        return;
    if (!m_toolBar)
    {
        ui->SetEnabled(false);
        return;
    }
    bool const shown = IsShown();
    ui->SetEnabled(true);
    ui->SetCheck(shown, true);
    QString const format = shown ? QCoreApplication::translate("UI_CarbonToolBar", "Hide %S")
                                 : QCoreApplication::translate("UI_CarbonToolBar", "Show %S");
    ui->SetText(UT_FormatMessage(format, QCoreApplication::translate("UI_CarbonToolBar", "Toolbar")));
    // While a sheet of this window is open the tool bar cannot change.
    QWidget* const modal = QApplication::activeModalWidget();
    if (modal && m_window && modal->parentWidget() == m_window)
        ui->SetEnabled(false);
}

void UI_CarbonToolBar::OnCustomizeToolbar()
{
    if (!m_toolBar)
        return;
    UI_ToolbarCustomizeDialog dialog(*this, m_window);
    if (dialog.exec() == QDialog::Accepted)
        SetItems(dialog.Chosen());
}

void UI_CarbonToolBar::OnUpdateCustomizeToolbar(GUT_CmdUI* ui)
{
    if (ui)
        ui->SetEnabled(m_toolBar != nullptr);
}

void UI_CarbonToolBar::validate()
{
    for (TToolbarItem* item : m_items)
        item->validate();
}

void UI_CarbonToolBar::HidePopupWidgets()
{
    while (QWidget* const popup = QApplication::activePopupWidget())
    {
        popup->hide();
        if (QApplication::activePopupWidget() == popup)
            break;
    }
}

QImage UI_CarbonToolBar::ToggledImage(QImage const& icon, QImage const& background)
{
    if (background.isNull())
    {
        QImage darker = icon.convertToFormat(QImage::Format_ARGB32);
        GUT_DarkenImage(darker);
        return darker;
    }
    QImage result = background.convertToFormat(QImage::Format_ARGB32);
    QPainter painter(&result);
    painter.drawImage(0, 0, icon);
    return result;
}

QImage UI_CarbonToolBar::LargeIconImage(QImage const& source)
{
    QImage const image = source.convertToFormat(QImage::Format_ARGB32);
    if (image.isNull())
    {
        QImage empty(32, 32, QImage::Format_ARGB32);
        empty.fill(Qt::transparent);
        return empty;
    }
    if (image.width() > 32 && image.height() > 32)
        return image.scaled(32, 32, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    QImage cut(32, 32, QImage::Format_ARGB32);
    cut.fill(0);
    for (int y = 0; y < std::min(32, image.height()); ++y)
        for (int x = 0; x < std::min(32, image.width()); ++x)
            cut.setPixel(x, y, image.pixel(x, y));
    return cut;
}

QImage UI_CarbonToolBar::SmallIconImage(QImage const& source)
{
    if (source.isNull())
    {
        QImage empty(16, 16, QImage::Format_ARGB32);
        empty.fill(Qt::transparent);
        return empty;
    }
    return source.convertToFormat(QImage::Format_ARGB32)
        .scaled(16, 16, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

QIcon UI_CarbonToolBar::LoadIconRef(UT_String const& name, bool toggled)
{
    static std::map<UT_String, QIcon> s_iconMap;
    static std::map<UT_String, QIcon> s_iconMapToggle;
    std::map<UT_String, QIcon>& cache = toggled ? s_iconMapToggle : s_iconMap;
    auto const found = cache.find(name);
    if (found != cache.end())
        return found->second;
    unsigned int const fade = 1;
    unsigned int const button = QApplication::palette().color(QPalette::Button).rgb();
    QImage image = toggled ? RM_RenderResource::RM_LoadFadeToggleWhiteImage(name, fade, button)
                           : RM_RenderResource::RM_LoadFadeWhiteImage(name, fade, button);
    if (toggled)
    {
        static QImage const shadow = RM_RenderResource::RM_LoadImage(UT_String("tools/toggleBG.png"));
        if (!image.isNull())
            image = ToggledImage(image, shadow);
    }
    QIcon icon;
    icon.addPixmap(QPixmap::fromImage(LargeIconImage(image)));
    icon.addPixmap(QPixmap::fromImage(SmallIconImage(image)));
    cache.emplace(name, icon);
    return icon;
}

std::vector<unsigned char> Get32BitDataFromImage(QImage const& source, int)
{
    QImage const image = source.convertToFormat(QImage::Format_ARGB32);
    std::vector<unsigned char> data;
    data.reserve(static_cast<size_t>(image.width()) * image.height() * 4);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
        {
            QRgb const pixel = image.pixel(x, y);
            data.push_back(static_cast<unsigned char>(qAlpha(pixel)));
            data.push_back(static_cast<unsigned char>(qRed(pixel)));
            data.push_back(static_cast<unsigned char>(qGreen(pixel)));
            data.push_back(static_cast<unsigned char>(qBlue(pixel)));
        }
    return data;
}

std::vector<unsigned char> Get8BitMaskFromImage(QImage const& source, int)
{
    QImage const image = source.convertToFormat(QImage::Format_ARGB32);
    std::vector<unsigned char> data;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            data.push_back(static_cast<unsigned char>(qAlpha(image.pixel(x, y))));
    return data;
}

std::vector<unsigned char> Get1BitMaskFromImage(QImage const& source, int)
{
    QImage const image = source.convertToFormat(QImage::Format_ARGB32);
    size_t const pixels = static_cast<size_t>(image.width()) * image.height();
    // The second half (the mask of the member) stays zero: nothing reads it.
    std::vector<unsigned char> data(pixels / 4, 0);
    size_t index = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x, ++index)
            if (qBlue(image.pixel(x, y)) != 0 && index / 8 < data.size())
                data[index / 8] |= static_cast<unsigned char>(0x80 >> (index % 8));
    return data;
}

TToolbarItem::TToolbarItem(UI_CarbonToolBar* owner, std::string const& name,
                           std::list<GUT_Action*> const& actions, std::vector<QIcon> const& icons)
    : m_owner(owner), m_name(name), m_actions(actions), m_icons(icons)
{
    if (m_actions.size() >= 2)
    {
        auto* const action = new QWidgetAction(this);
        m_itemAction = action;
        m_button = new QToolButton;
        m_button->setIconSize(QSize(32, 32));
        m_button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        m_button->setPopupMode(QToolButton::MenuButtonPopup);
        m_menu = new QMenu(m_button);
        int command = 1;
        auto icon = m_icons.begin();
        for (GUT_Action* member : m_actions)
        {
            QAction* const entry = m_menu->addAction(icon != m_icons.end() ? *icon : QIcon(), member->text());
            connect(entry, &QAction::triggered, this, [this, command] { OnMenuCommand(command); });
            ++command;
            if (icon != m_icons.end())
                ++icon;
        }
        m_button->setMenu(m_menu);
        // The action owns its button from here on.
        action->setDefaultWidget(m_button);
        if (!m_icons.empty())
            m_button->setIcon(m_icons.front());
        connect(m_button, &QToolButton::clicked, this,
                [this]
                {
                    int const index = m_selectedIndex < 0 ? 0 : m_selectedIndex;
                    OnMenuCommand(index + 1);
                });
    }
    else
    {
        m_itemAction = new QAction(this);
        if (!m_icons.empty() && m_actions.size() == 1)
            m_itemAction->setIcon(m_icons.front());
        connect(m_itemAction, &QAction::triggered, this, &TToolbarItem::OnPerform);
    }
}

TToolbarItem::~TToolbarItem() = default;

void TToolbarItem::Run(GUT_Action* action)
{
    if (!action)
        return;
    if (QWhatsThis::inWhatsThisMode())
    {
        QWhatsThis::showText(QCursor::pos(), action->whatsThis());
        return;
    }
    UI_CarbonToolBar::HidePopupWidgets();
    // Run after the click has been handled, like the item's own event would.
    QTimer::singleShot(0, action, &GUT_Action::activateAction);
    QTimer::singleShot(0, action, &GUT_Action::validateAction);
}

void TToolbarItem::OnPerform()
{
    if (m_actions.size() == 1)
        Run(m_actions.front());
}

void TToolbarItem::OnMenuCommand(int command)
{
    if (m_actions.empty() || command <= 0 || command > static_cast<int>(m_actions.size()))
        return;
    Run(*std::next(m_actions.begin(), command - 1));
}

void TToolbarItem::validate()
{
    auto const setEnabled = [this](bool enabled)
    {
        if (m_itemAction->isEnabled() != enabled)
            m_itemAction->setEnabled(enabled);
        if (m_button && m_button->isEnabled() != enabled)
            m_button->setEnabled(enabled);
    };
    if (ModalOrPopupActive())
    {
        setEnabled(false);
        return;
    }
    if (m_actions.empty())
    {
        setEnabled(true);
        return;
    }
    if (m_actions.size() == 1)
    {
        GUT_Action* const action = m_actions.front();
        action->validateAction();
        if (action->isEnabled())
        {
            setEnabled(true);
            if (m_icons.size() == 2 && m_lastChecked != action->isOn())
            {
                m_lastChecked = action->isOn();
                m_itemAction->setIcon(m_icons[m_lastChecked ? 1 : 0]);
            }
        }
        else
            setEnabled(false);
        if (m_itemAction->text() != action->text())
            m_itemAction->setText(action->text());
        return;
    }
    int candidate = -1;
    bool anyEnabled = false;
    int index = 0;
    for (GUT_Action* action : m_actions)
    {
        action->validateAction();
        if (action->isOn())
            candidate = index;
        anyEnabled = anyEnabled || action->isEnabled();
        ++index;
    }
    if (!anyEnabled)
    {
        setEnabled(false);
        return;
    }
    setEnabled(true);
    if (candidate != -1 && candidate != m_selectedIndex)
    {
        m_selectedIndex = candidate;
        if (m_button && candidate < static_cast<int>(m_icons.size()))
            m_button->setIcon(m_icons[candidate]);
    }
}
