#pragma once
// Zorvane Studio's core configuration: the core defaults with the entries in
// which this product differs, and the product's name, version and mime type.

#include "UT_ConfigCore.h"

class ZVSCoreConfig : public UT_ConfigCore
{
public:
    UT_String GetDefaultDrawingLevelName(int index) const override;
    void Init(std::map<BoolConfig_t, bool>& bools, std::map<IntConfig_t, int>& ints,
              std::map<StringConfig_t, UT_String>& strings) override;
    UT_String BuildProductNameText() const override;
    int GetProductNumber() const override;
    int GetProductNumberMac() const override;
    int GetVersionNumber() const override;
    UT_String GetVersionText() const override;
    UT_String Build_DD_MimeType() const override;
};
