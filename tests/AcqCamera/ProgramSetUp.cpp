// The program's start-up installs of the libraries this test program links, made once before its first test:
// the GUI application the sessions and filters need.

#include "ProgramSetUp.h"
#include "GuiTestApplication.h"

namespace program_set_up
{

[[maybe_unused]] bool const kInstalled =
    test_support::AddProgramSetUp([] { test_support::GuiTestApplication(); });

} // namespace program_set_up
