#pragma once
// A dialog that model code and commands run without knowing the user
// interface; the GUI implements it (each use adds its own operations in a
// derived interface).

class UT_Dialog
{
public:
    virtual ~UT_Dialog() = default;
    // Runs the dialog modally; 1 means accepted.
    virtual int Exec() = 0;
    // The result of the last run.
    virtual int Result() const = 0;
    virtual void Show() = 0;
    virtual void Hide() = 0;
    virtual bool IsVisible() const = 0;
};
