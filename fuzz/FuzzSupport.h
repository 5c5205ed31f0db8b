#pragma once
// What the fuzz harnesses share: the process set up once as the program would be (a Qt application
// without a display, the program's configuration), and a private folder for readers that take a file.

#include <cstddef>
#include <cstdint>
#include <string>

namespace fuzz_support
{

// Once per process; later calls do nothing.
void Init();
// This process's own folder (mode 0700), made on first use.
std::string PrivateFolder();
// Writes the bytes to the file of that name in the private folder and answers its path.
std::string WriteFile(std::uint8_t const* data, std::size_t size, std::string const& name);

} // namespace fuzz_support
