// The program's start-up installs of the libraries this test program links, made once before its first test:
// the capture window's class for the form loader.

#include "ProgramSetUp.h"
#include "IA_ImageAcquisitionWindow.h"

namespace program_set_up
{

[[maybe_unused]] bool const kInstalled =
    test_support::AddProgramSetUp([] { IA_ImageAcquisitionWindow::RegisterWithFormLoader(); });

} // namespace program_set_up
