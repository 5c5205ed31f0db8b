#pragma once
// The options of one open SANE device, looked up by name: the few the scanner plug-in reads and sets (scan
// mode, depth, resolution, source) and what their constraints allow.
#include <sane/sane.h>

#include <string>
#include <vector>

class IMAIC_SaneOptions
{
public:
    explicit IMAIC_SaneOptions(SANE_Handle handle);

    // The option's number, or -1 when the device has no active option of that name.
    int find(char const* name) const;
    SANE_Option_Descriptor const* descriptor(int option) const;

    // The value of a numeric option (fixed-point values converted), false when it cannot be read.
    bool number(int option, double& value) const;
    bool setNumber(int option, double value);
    bool text(int option, std::string& value) const;
    bool setText(int option, std::string const& value);
    // The texts a string-list option allows; empty for any other constraint.
    std::vector<std::string> textChoices(int option) const;

private:
    SANE_Handle m_handle;
};
