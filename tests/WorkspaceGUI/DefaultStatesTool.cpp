// Rebuilding the default dock arrangements: with ZVS_PRINT_DEFAULT_DOCK_STATES set, this test prints states
// A and B as the hexadecimal text the default layouts keep. Run
//   ZVS_PRINT_DEFAULT_DOCK_STATES=1 QT_QPA_PLATFORM=offscreen build/tests/WorkspaceGUI/WorkspaceGUITest
//       --gtest_filter=DefaultDockStates.*
// and paste the two lines into the defaults.
#include "DockArrangement.h"
#include "UserSettings.h"

#include <gtest/gtest.h>
#include <iostream>

TEST(DefaultDockStates, PrintWhenAsked)
{
    if (qEnvironmentVariableIsEmpty("ZVS_PRINT_DEFAULT_DOCK_STATES"))
        GTEST_SKIP() << "set ZVS_PRINT_DEFAULT_DOCK_STATES to print the rebuilt states";
    for (bool const stateA : {true, false})
    {
        QByteArray const state = workspace_test::BuildDefaultState(stateA);
        std::cout << (stateA ? "A " : "B ") << ToHex(std::string(state.constData(), state.size())).utf8()
                  << '\n';
    }
}
