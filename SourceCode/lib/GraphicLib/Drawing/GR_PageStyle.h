#pragma once
// The paper of a comic page: its format and orientation.

#include "CPersistentObjBase.h"
#include "CPersistentType.h"
#include "UT_PageFormat.h"

class GR_PageStyle : public CPersistentObjBase
{
public:
    // Letter, portrait: the program's default page format.
    GR_PageStyle();
    explicit GR_PageStyle(UT_PageFormat const& format);
    GR_PageStyle(GR_PageStyle const&) = default;
    GR_PageStyle& operator=(GR_PageStyle const&) = default;
    ~GR_PageStyle() override;

    UT_PageFormat const& pageFormat() const { return m_format; }
    void setPageFormat(UT_PageFormat const& format) { m_format = format; }

    // int32 format (0 to 8), int32 orientation (0 or 1).
    void Store(CPersistentStore& store) const override;
    void Load(CPersistentStore& store) override;

private:
    UT_PageFormat m_format;
};

template <> unsigned short const CPersistentType<GR_PageStyle>::s_id;
