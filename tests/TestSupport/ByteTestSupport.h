#pragma once
// Byte tables for the stream tests: golden bytes written as hex text, what a memory stream holds, a memory
// stream filled with given bytes, a file's bytes, and the message of the stream error an action raises.

#include <QString>

#include <functional>
#include <string>
#include <vector>

class DB_MemFile;

namespace test_support
{

// "01 00 FF | 0a": hexadecimal digit pairs in either case; blanks, bars and line breaks only separate.
std::vector<unsigned char> Hex(char const* text);
// Upper-case digit pairs separated by one blank: "01 00 FF", "" for no bytes.
std::string ToHex(std::vector<unsigned char> const& bytes);

// Everything written into a memory stream.
std::vector<unsigned char> Bytes(DB_MemFile const& memory);
// Writes the bytes into the memory stream and puts it back at its start.
void Fill(DB_MemFile& memory, std::vector<unsigned char> const& bytes);
// The bytes of a file; empty when it cannot be read.
std::vector<unsigned char> FileBytes(QString const& path);

// The message of the DB_Exception that action throws; "(no exception)" when it returns; a failed
// expectation (and "(other exception)") when anything else escapes.
std::string FailureOf(std::function<void()> const& action);

} // namespace test_support
