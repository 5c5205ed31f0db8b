// The program's start-up installs, made once before the first test: the tests run the program in-process, and
// some of them use its libraries outside the program's own start-up.

#include "ProgramSetUp.h"
#include "ZVSMain.h"

namespace program_set_up
{

[[maybe_unused]] bool const kInstalled = test_support::AddProgramSetUp([] { ZVSInstallServices(); });

} // namespace program_set_up
