#include <QApplication>
#include <gtest/gtest.h>

namespace zvs_shell
{
int ShellLibraryRevision();
}

TEST(ShellGUI, LibraryLinksIntoAWidgetApplication)
{
    EXPECT_NE(qobject_cast<QApplication*>(QCoreApplication::instance()), nullptr);
    EXPECT_GE(zvs_shell::ShellLibraryRevision(), 1);
}
