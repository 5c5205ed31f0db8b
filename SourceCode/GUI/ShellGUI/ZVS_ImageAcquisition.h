#pragma once
// The capture dialog as the shell sees it. The product makes it: image acquisition lies above the shell.

class ZVS_ImageAcquisitionDialogInterface
{
public:
    virtual ~ZVS_ImageAcquisitionDialogInterface() = default;
    // Runs the dialog modally; with insertLevel the first capture makes a new level. True when accepted.
    virtual bool ShowDialog(bool insertLevel) = 0;
};
