#include "SU_Tutorial.h"

#include "GUT_ConfigGUI.h"
#include "PL_FileSpec.h"
#include "RM_CoreResource.h"
#include "RM_GuiResource.h"
#include "UI_FileIconProvider.h"
#include "UT_Config.h"

#include <QDomDocument>
#include <QDomElement>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLocale>
#include <QTextStream>

#include <atomic>

namespace
{
std::atomic<int> s_nextNumber{0};

int NewNumber()
{
    return s_nextNumber.fetch_add(1);
}

// The first descendant element of that name, at any depth.
QDomElement FirstDescendant(QDomElement const& element, QString const& name)
{
    return element.elementsByTagName(name).at(0).toElement();
}

// Icons are small pictures: a path naming a device, a folder or a huge file gives no icon.
constexpr qint64 kMaxIconBytes = 4 * 1024 * 1024;

QPixmap LoadIcon(QString const& path)
{
    QFileInfo const info(path);
    if (!info.isFile() || info.size() > kMaxIconBytes)
        return {};
    QImage const image(path);
    if (image.isNull())
        return {};
    if (image.width() == 16 && image.height() == 16)
        return QPixmap::fromImage(image);
    return QPixmap::fromImage(image.scaled(16, 16, Qt::KeepAspectRatio, Qt::SmoothTransformation));
}
} // namespace

struct SU_Tutorial::Record
{
    int number = 0;
    UT_String caption;
    UT_String target;
    UT_String tooltip;
    UT_String application;
    QPixmap icon;
};

SU_Tutorial::SU_Tutorial() : d(std::make_unique<Record>())
{
    d->number = NewNumber();
}

SU_Tutorial::SU_Tutorial(UT_String const& caption, UT_String const& target, UT_String const& tooltip,
                         UT_String const& application, QPixmap const& icon)
    : d(std::make_unique<Record>(Record{NewNumber(), caption, target, tooltip, application, icon}))
{
}

SU_Tutorial::SU_Tutorial(QDomElement const& element) : SU_Tutorial()
{
    d->caption = UT_String(FirstDescendant(element, QStringLiteral("caption")).text());
    d->target = ResolveVariables(FirstDescendant(element, QStringLiteral("target")).text());
    d->application = UT_String(FirstDescendant(element, QStringLiteral("application")).text());

    QDomElement const icon = FirstDescendant(element, QStringLiteral("icon"));
    if (!icon.isNull())
        d->icon = LoadIcon(ResolveVariables(icon.text()).ToQString());
    else
    {
        UI_FileIconProvider provider;
        QPixmap const* const pixmap =
            isTargetURL() ? provider.webPagePixmap() : provider.pixmap(QFileInfo(d->target.ToQString()));
        if (pixmap && !pixmap->isNull())
            d->icon = *pixmap;
    }

    QDomElement const tooltip = FirstDescendant(element, QStringLiteral("tooltip"));
    if (tooltip.isNull())
        d->tooltip = d->target;
    else
    {
        QString markup;
        QTextStream stream(&markup);
        for (QDomNode child = tooltip.firstChild(); !child.isNull(); child = child.nextSibling())
            child.save(stream, -1);
        stream.flush();
        d->tooltip = UT_String(markup.trimmed());
    }
}

SU_Tutorial::SU_Tutorial(SU_Tutorial const& other) : QObject(), d(std::make_unique<Record>(*other.d)) {}

SU_Tutorial& SU_Tutorial::operator=(SU_Tutorial const& other)
{
    if (this != &other)
        *d = *other.d;
    return *this;
}

SU_Tutorial::~SU_Tutorial() = default;

int SU_Tutorial::tutorialID() const
{
    return d->number;
}

UT_String SU_Tutorial::caption() const
{
    return d->caption;
}

UT_String SU_Tutorial::target() const
{
    return d->target;
}

UT_String SU_Tutorial::tooltip() const
{
    return d->tooltip;
}

UT_String SU_Tutorial::application() const
{
    return d->application;
}

QPixmap SU_Tutorial::icon() const
{
    return d->icon;
}

bool SU_Tutorial::isTargetURL() const
{
    QString const target = d->target.ToQString();
    return target.startsWith(QLatin1String("http://")) || target.startsWith(QLatin1String("https://")) ||
           target.endsWith(QLatin1String("html")) || target.endsWith(QLatin1String("htm"));
}

bool SU_Tutorial::isTargetAppFile() const
{
    UT_String const extensions =
        UT_Config<GUT_ConfigGUI>::GetConfig(GUT_ConfigGUI::TutorialProjectExtensions);
    return PL_FileSpec(d->target).HasExtensionInList(extensions);
}

bool SU_Tutorial::isValid() const
{
    if (isTargetURL())
        return true;
    QString const target = d->target.ToQString();
    return !target.isEmpty() && QFileInfo::exists(target);
}

UT_String SU_Tutorial::ResolveVariables(QString text)
{
    text.replace(QLatin1String("$TUTO"), RM_CoreResource::RM_TutorialPath().ToQString());
    if (text.contains(QLatin1String("$RES")))
    {
        text.remove(QLatin1String("$RES"));
        text = RM_CoreResource::RM_GetResourcePath(UT_String(text)).ToQString();
    }
    if (text.contains(QLatin1String("$HELP")))
        text =
            RM_CoreResource::RM_GetResourcePath(UT_String("English.lproj/help/full/wwhelp.htm")).ToQString();
    return UT_String(text);
}

SU_Tutorials::SU_Tutorials(UT_String const& path)
{
    QFile file(path.ToQString());
    if (!file.open(QIODevice::ReadOnly))
        return;
    QByteArray const bytes = file.read(kMaxFileBytes + 1);
    if (bytes.size() > kMaxFileBytes)
        return;
    ReadDocument(bytes);
}

SU_Tutorials::~SU_Tutorials() = default;

void SU_Tutorials::ReadDocument(QByteArray const& bytes)
{
    m_entries.clear();
    QDomDocument document;
    if (!document.setContent(bytes, false))
        return;
    QDomElement const root = document.documentElement();
    // A goodies file's group, under which the Goodies menu gathers its entries.
    setObjectName(root.attribute(QStringLiteral("name")));
    QString const language = LanguageCode();
    for (QDomNode node = root.firstChild(); !node.isNull(); node = node.nextSibling())
    {
        QDomElement const element = node.toElement();
        if (element.isNull() || element.tagName() != QLatin1String("tutorial"))
            continue;
        QString const lang = element.attribute(QStringLiteral("lang"));
        if (!lang.isEmpty() && lang != language)
            continue;
        if (!RM_GuiResource::RM_IsValidProduct(element))
            continue;
        auto entry = std::make_unique<SU_Tutorial>(element);
        if (entry->isValid())
            m_entries.push_back(std::move(entry));
    }
}

int SU_Tutorials::count() const
{
    return static_cast<int>(m_entries.size());
}

SU_Tutorial const* SU_Tutorials::tutorial(int index) const
{
    if (index < 0 || index >= count())
        return nullptr;
    return m_entries[static_cast<size_t>(index)].get();
}

QString SU_Tutorials::LanguageCode()
{
    QStringList const languages = QLocale().uiLanguages();
    if (!languages.isEmpty() && languages.first().startsWith(QLatin1String("fr")))
        return QStringLiteral("fr");
    return QStringLiteral("en");
}
