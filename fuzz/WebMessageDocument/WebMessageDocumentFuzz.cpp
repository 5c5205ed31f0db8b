// Feeds arbitrary bytes to the reader of web-message documents (server replies, cached and default messages)
// and hit-tests the image map read. A damaged document must be refused or read into areas of the two known
// shapes, never end in a crash or a hang; the bytes kept must be the bytes given.
//
// Links: WebMessage (QtXml). Needs no display.
#include "WM_WebMessageData.h"

#include <QByteArray>
#include <QCoreApplication>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace
{
struct World
{
    World()
    {
        static int argc = 1;
        static char name[] = "WebMessageDocumentFuzz";
        static char* argv[] = {name, nullptr};
        application = std::make_unique<QCoreApplication>(argc, argv);
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
        std::freopen("/dev/null", "w", stdout);
    }

    std::unique_ptr<QCoreApplication> application;
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static World world;
    QByteArray const bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    WM_WebMessageData message;
    message.loadFromXml(bytes);
    QByteArray stored;
    if (!message.storeToXml(stored) || stored != bytes)
        std::abort();
    for (WM_ImageMap::AreaInfo const& area : message.imageMap().areas())
        if (area.shape != 0 && area.shape != 1)
            std::abort();
    QString href;
    QString alt;
    for (QPoint const point :
         {QPoint(0, 0), QPoint(INT32_MAX, INT32_MIN), QPoint(INT32_MIN, INT32_MAX), QPoint(10, 10)})
        message.imageMap().test(point, href, alt);
    message.isValid();
    message.isOutOfDate();
    return 0;
}
