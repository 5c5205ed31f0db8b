// Feeds arbitrary bytes to the favourite colours reader as a "colors" file over a row of pots. A malformed
// file must leave the pots as they were or give them colours within a byte, never crash or hang.
//
// Links: ColorGUI. Runs on the offscreen platform.
#include "CUI_ColorPreview.h"
#include "CUI_FavoriteColorDlg.h"

#include <QApplication>
#include <QBuffer>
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
        static char name[] = "FavoriteColorsFuzz";
        static char* argv[] = {name, nullptr};
        application = std::make_unique<QApplication>(argc, argv);
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
        parent = std::make_unique<QWidget>();
        for (int i = 0; i < 4; ++i)
            pots.append(new CUI_FavoriteColor(parent.get(), "pot"));
    }

    std::unique_ptr<QApplication> application;
    std::unique_ptr<QWidget> parent;
    QList<CUI_FavoriteColor*> pots;
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static World world;
    CUI_MainColorPickerMgr manager(world.parent.get(), world.pots);
    QBuffer buffer;
    buffer.setData(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    if (buffer.open(QIODevice::ReadOnly))
        manager.LoadFrom(buffer);
    return 0;
}
