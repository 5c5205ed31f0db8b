#include "UI_StyleSheet.h"

#include "RM_CoreResource.h"
#include "UT_SkinsManager.h"
#include "UtilitiesGUILogging.h"

#include <QApplication>
#include <QDebug>
#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QStyle>
#include <QWidget>

namespace
{
QString const kImagesPlaceholder = QStringLiteral("$$$IMAGES$$$");
QString const kMetaOpen = QStringLiteral("<ZVS_METADATA>");
QString const kMetaClose = QStringLiteral("</ZVS_METADATA>");
QString const kImageOpen = QStringLiteral("<image>");
QString const kImageClose = QStringLiteral("</image>");
} // namespace

UI_StyleSheet::UI_StyleSheet(PL_FileSpec const& file)
{
    QString const path = file.GetFilePath().ToQString();
    QFile input(path);
    if (input.open(QIODevice::ReadOnly))
    {
        QByteArray bytes = input.readAll();
        int const zero = static_cast<int>(bytes.indexOf('\0'));
        if (zero >= 0)
            bytes.truncate(zero);
        m_content = UT_String(QString::fromLatin1(bytes));
    }
    QString normal = path;
    normal.replace(QLatin1Char('\\'), QLatin1Char('/'));
    int const slash = static_cast<int>(normal.lastIndexOf(QLatin1Char('/')));
    m_folder = UT_String(normal.left(slash + 1));
    m_fileName = UT_String(normal.mid(slash + 1));
    LoadMetaData(m_content);
    UT_String const title = meta(UT_String("Name"));
    m_name = title.empty() ? m_fileName : title;
    m_valid = true;
}

UT_String UI_StyleSheet::ImagesFolder() const
{
    QString folder = m_folder.ToQString() + QStringLiteral("images");
    folder.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return UT_String(folder);
}

UT_String UI_StyleSheet::meta(UT_String const& key) const
{
    auto const found = m_metadata.find(key);
    return found == m_metadata.end() ? UT_String() : found->second;
}

void UI_StyleSheet::LoadMetaData(UT_String const& content)
{
    m_metadata.clear();
    QString const text = content.ToQString();
    int const open = static_cast<int>(text.indexOf(kMetaOpen));
    if (open < 0)
        return;
    int const close = static_cast<int>(text.indexOf(kMetaClose, open));
    if (close < 0)
        return;
    QDomDocument document;
    // A block that is not well formed gives whatever the parser built.
    (void)document.setContent(text.mid(open, close + kMetaClose.size() - open));
    QString const images = ImagesFolder().ToQString();
    for (QDomNode node = document.documentElement().firstChild(); !node.isNull(); node = node.nextSibling())
    {
        QDomElement const element = node.toElement();
        if (element.isNull() || element.tagName() != QLatin1String("META"))
            continue;
        QString const key = element.attribute(QStringLiteral("name"));
        QString value = element.attribute(QStringLiteral("content"));
        if (key.isEmpty() || value.isEmpty())
            continue;
        value.replace(kImagesPlaceholder, images);
        m_metadata[UT_String(key)] = UT_String(value);
    }
}

UT_String UI_StyleSheet::content(bool resolved) const
{
    if (!resolved)
        return m_content;
    QString text = m_content.ToQString();
    text.replace(kImagesPlaceholder, ImagesFolder().ToQString());
    int from = 0;
    while (true)
    {
        int const open = static_cast<int>(text.indexOf(kImageOpen, from));
        if (open < 0)
            break;
        int const close = static_cast<int>(text.indexOf(kImageClose, open + kImageOpen.size()));
        if (close < 0)
            break;
        QString const name = text.mid(open + kImageOpen.size(), close - open - kImageOpen.size());
        QString const resource = UT_SkinsManager::GetInstance()->GetResource(name);
        text.replace(open, close + kImageClose.size() - open, resource);
        from = open + static_cast<int>(resource.size());
    }
    return UT_String(text);
}

void UI_StyleSheet::applyOn(QApplication* application) const
{
    if (!application)
        return;
    QString const resolved = content(true).ToQString();
    if (QWidget* const window = QApplication::activeWindow())
        window->setUpdatesEnabled(false);
    QApplication::style()->unpolish(application);
    application->setStyleSheet(resolved);
    if (QWidget* const window = QApplication::activeWindow())
        window->setUpdatesEnabled(true);
}

void UI_StyleSheetEditor::GetStyleSheetList(std::list<UI_StyleSheet>& sheets)
{
    QString const folder = RM_CoreResource::RM_StyleSheetPath().ToQString();
    qCDebug(lcUtilitiesGUI).noquote() << "UI_StyleSheetEditor::GetStyleSheetList\n" << folder;
    QDir const styles(folder);
    for (QString const& sub :
         styles.entryList(QDir::Dirs | QDir::NoSymLinks | QDir::NoDotAndDotDot, QDir::Unsorted))
    {
        QDir const inner(styles.absoluteFilePath(sub));
        if (!inner.isReadable())
            continue;
        for (QString const& file :
             inner.entryList({QStringLiteral("*.qss")}, QDir::Files | QDir::NoSymLinks, QDir::Unsorted))
        {
            UI_StyleSheet const sheet(PL_FileSpec(UT_String(inner.absolutePath() + QLatin1Char('/') + file)));
            UT_String const platform = sheet.meta(UT_String("Platform"));
            if (sheet.IsValid() && (platform.empty() || platform == UT_String("mac")))
                sheets.push_back(sheet);
        }
    }
}
