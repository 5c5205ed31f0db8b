// Feeds arbitrary bytes to the XML widget builder and to the styles reader. The first byte chooses the
// reader; the rest is the XML text. A malformed description must end in a null widget, a failed layout or
// an empty style registry, never in a crash, a hang or a huge allocation.
//
// Links: FancyGUI (and through it DatabaseLib, QtWidgets, QtXml, QtSvg). Runs on the offscreen platform.
#include "FAN_Layout.h"
#include "FAN_Style.h"
#include "FAN_WidgetBuilder.h"

#include <QApplication>
#include <QDomDocument>
#include <QFile>
#include <QTemporaryDir>
#include <QWidget>

#include <cstddef>
#include <cstdint>
#include <memory>

namespace
{
struct World
{
    World()
    {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char name[] = "FancyGUIFuzz";
        static char* argv[] = {name, nullptr};
        application = std::make_unique<QApplication>(argc, argv);
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    }

    std::unique_ptr<QApplication> application;
    QTemporaryDir folder;
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static World world;
    if (size < 1 || !world.folder.isValid())
        return 0;
    const QByteArray text(reinterpret_cast<const char*>(data) + 1, static_cast<qsizetype>(size - 1));
    switch (data[0] % 3)
    {
    case 0: // one element built through the registry
    {
        QDomDocument document;
        if (!document.setContent(text))
            return 0;
        QWidget owner;
        FAN_BuilderFactory::getWidget(document.documentElement(), &owner, &owner);
        break;
    }
    case 1: // a grid layout
    {
        QDomDocument document;
        if (!document.setContent(text))
            return 0;
        QWidget owner;
        FAN_Layout layout(&owner, &owner);
        layout.parse(document.documentElement());
        break;
    }
    default: // a styles file, then every style it may name
    {
        const QString path = world.folder.filePath(QStringLiteral("styles.xml"));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        file.write(text);
        file.close();
        FAN_StyleFactory::Reset();
        FAN_StyleFactory::loadStyles(path);
        QDomDocument document;
        if (document.setContent(text))
            for (QDomNode node = document.documentElement().firstChild(); !node.isNull();
                 node = node.nextSibling())
                delete FAN_StyleFactory::getStyle(node.toElement().attribute(QStringLiteral("name")));
        FAN_StyleFactory::Reset();
        break;
    }
    }
    return 0;
}
