#include "PL_Clipboard.h"

#include "DB_MemFile.h"

#include <QByteArray>
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include <limits>
#include <memory>

namespace
{

// Marks a payload written by this program.
constexpr char kPayloadMarker = 1;

QClipboard* Clipboard()
{
    // Only a GUI application has a clipboard; a console run has none.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return nullptr;
    return QGuiApplication::clipboard();
}

QString MimeFormat(UT_String const& format)
{
    return QString::fromLatin1(UT_W2S(format));
}

} // namespace

bool PL_Clipboard::IsDataAvailable(UT_String const& format)
{
    QClipboard* clipboard = Clipboard();
    if (!clipboard)
        return false;
    QMimeData const* data = clipboard->mimeData(QClipboard::Clipboard);
    return data && data->hasFormat(MimeFormat(format));
}

bool PL_Clipboard::SetData(DB_MemFile& stream, UT_String const& format)
{
    QClipboard* clipboard = Clipboard();
    if (!clipboard)
        return false;
    try
    {
        unsigned long const length = stream.Size();
        unsigned long const position = stream.Pos();
        unsigned long const unread = position < length ? length - position : 0;
        if (unread >= static_cast<unsigned long>(std::numeric_limits<int>::max()))
            return false;
        QByteArray payload(static_cast<qsizetype>(unread) + 1, Qt::Uninitialized);
        payload[0] = kPayloadMarker;
        if (unread > 0)
            stream.Read(payload.data() + 1, unread);
        auto entry = std::make_unique<QMimeData>();
        entry->setData(MimeFormat(format), payload);
        clipboard->setMimeData(entry.release(), QClipboard::Clipboard);
        return true;
    }
    catch (...)
    {
        return false;
    }
}

bool PL_Clipboard::GetData(DB_MemFile& stream, UT_String const& format)
{
    QClipboard* clipboard = Clipboard();
    if (!clipboard)
        return false;
    QMimeData const* data = clipboard->mimeData(QClipboard::Clipboard);
    QString const mime = MimeFormat(format);
    if (!data || !data->hasFormat(mime))
        return false;
    QByteArray const payload = data->data(mime);
    if (payload.size() > 1 && payload[0] == kPayloadMarker)
        stream.Write(payload.constData() + 1, static_cast<unsigned long>(payload.size() - 1));
    return true;
}

UT_String PL_Clipboard::GetSplinePointClipboardFormat()
{
    return UT_String("Zorvane Studio Spline Point");
}
