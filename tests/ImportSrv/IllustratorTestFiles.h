#pragma once
// Helpers of the Illustrator reader and importer tests: page bodies as streams, whole files on disk with the
// header comments an importer looks for, and a recorder of the warnings shown.

#include "UT_MessageHandler.h"
#include "UT_String.h"

#include <QString>

#include <cstdio>
#include <string>
#include <vector>

namespace illustrator_test
{

// A stream over a copy of the text (closed by the caller).
FILE* StreamOf(std::string const& text);

// An Illustrator 8 file: the header, a prolog that ends with "%%EndSetup", then the body after
// "%AI5_BeginLayer".
std::string IllustratorFile(std::string const& body, std::string const& prolog = std::string(),
                            std::string const& creator = "%%Creator: Adobe Illustrator(R) 8.0");

// Writes the bytes to the path; true when all were written.
bool WriteFile(QString const& path, std::string const& bytes);

class WarningRecorder : public UT_MessageHandler
{
public:
    int HandleMessage(MessageType, UT_String const& title, UT_String const& text, UT_String const&,
                      UT_String const&, UT_String const&) override
    {
        titles.push_back(title.utf8());
        texts.push_back(text.utf8());
        return 1;
    }
    std::vector<std::string> titles;
    std::vector<std::string> texts;
};

} // namespace illustrator_test
