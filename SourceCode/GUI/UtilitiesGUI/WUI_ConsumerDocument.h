#pragma once
// The document of a sibling consumer product's project: a document that also carries the record of the
// project's container, whose added files (favourite colours, template, thumbnail) the panels read. This
// program opens no such project itself; panels only recognise one when a host hands it to them.

#include "WUI_DocumentInterface.h"
#include "WUI_PrjFile.h"

class WUI_ConsumerDocument : public WUI_DocumentInterface
{
public:
    using WUI_DocumentInterface::WUI_DocumentInterface;
    ~WUI_ConsumerDocument() override;

    // The container the document was opened from; a copy is the caller's.
    virtual WUI_PreviewPrjFile GetPrjFile() const = 0;
};
