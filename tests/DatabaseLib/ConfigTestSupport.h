#pragma once
// Registering a configuration table in a test without letting it make the
// program's private temporary folder in the machine's shared one.

class QString;
class UT_ConfigCore;

// Registers `table` (taking it) while TMPDIR names `tmpDir`, so that its
// private temporary folder is made in there; TMPDIR is then put back as it was.
void RegisterConfigUnder(QString const& tmpDir, UT_ConfigCore* table);
