#include "PL_Bitmap.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QPixmap>
#include <QThread>

#include <limits>

PL_Bitmap::Shared::Shared(QPixmap* pixmap, bool owns)
    : m_owns(owns), m_depth(pixmap ? pixmap->depth() : 1), m_pixmap(pixmap)
{
}

PL_Bitmap::Shared::~Shared()
{
    if (m_owns)
        delete m_pixmap;
}

PL_Bitmap::PL_Bitmap(QPixmap* pixmap, bool owns) : m_shared(new Shared(pixmap, owns)) {}

bool PL_Bitmap::IsValid() const
{
    return m_shared && m_shared->m_pixmap;
}

QPixmap* PL_Bitmap::GetQPixmap() const
{
    return m_shared ? m_shared->m_pixmap : nullptr;
}

int PL_Bitmap::GetDepth() const
{
    return m_shared ? m_shared->m_depth : 1;
}

PL_Bitmap PL_Bitmap::CreateDisplayBitmap(unsigned width, unsigned height, Depth /*depth*/)
{
    if (width == 0 || height == 0)
        return PL_Bitmap();
    constexpr unsigned kMaxSide = static_cast<unsigned>(std::numeric_limits<int>::max());
    if (width > kMaxSide || height > kMaxSide)
        return PL_Bitmap();
    // Pixmaps live on the display: without a GUI application, or off the GUI
    // thread, Qt refuses to make one (and aborts the first way).
    QCoreApplication* application = QCoreApplication::instance();
    if (!qobject_cast<QGuiApplication*>(application) || QThread::currentThread() != application->thread())
        return PL_Bitmap();
    auto* pixmap = new QPixmap(static_cast<int>(width), static_cast<int>(height));
    if (pixmap->isNull())
    {
        delete pixmap;
        return PL_Bitmap();
    }
    return PL_Bitmap(pixmap, true);
}
