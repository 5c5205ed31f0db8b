// The adapters filter widget events: one offscreen QApplication serves the whole binary.
#include "UT_Config.h"
#include "ZVSCoreConfig.h"

#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    if (qgetenv("QT_QPA_PLATFORM").isEmpty())
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    // The payload's mime type and the product's switches.
    UT_Config<UT_ConfigCore>::Register(new ZVSCoreConfig());
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
