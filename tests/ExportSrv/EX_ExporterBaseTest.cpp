#include "EX_ExporterBase.h"

#include "UT_SharedPtr.h"

#include <gtest/gtest.h>

namespace
{
// An exporter that only lists one format and tells the test when it is deleted.
class ListingExporter : public EX_ExporterBase
{
public:
    explicit ListingExporter(bool* deleted) : m_deleted(deleted) {}
    ~ListingExporter() override { *m_deleted = true; }

    void GetFormatsInfo(std::vector<FormatInfo>& formats) const override
    {
        FormatInfo info;
        info.formatId = EX_FourCC("MooV");
        info.displayName = "QuickTime Movie";
        info.fileExtension = "mov";
        info.listed = true;
        formats.push_back(info);
    }
    int GetSpportedPostExportOperations() const override { return 0; }
    bool PrepareExport(unsigned long, PL_FileSpec const&, AS_SceneExportIterator const&, VL_DrawingView*,
                       Settings, UT_Dialog*, int, VideoType) override
    {
        return false;
    }
    bool DoExport(UT_Progress*, UT_String*, int const&, VideoType) override { return false; }
    using EX_ExporterBase::DoExport;

private:
    bool* m_deleted;
};
} // namespace

TEST(ExporterBase, SharedReferencesOwnTheExporter)
{
    bool deleted = false;
    auto* exporter = new ListingExporter(&deleted);
    EXPECT_EQ(exporter->GetShareCount(), 0);
    {
        UT_SharedPtr<EX_ExporterBase> holder(exporter);
        EXPECT_EQ(exporter->GetShareCount(), 1);
        // Assigning a reference its own exporter counts up before it counts down.
        holder = holder;
        holder = exporter;
        EXPECT_FALSE(deleted);
        EXPECT_EQ(exporter->GetShareCount(), 1);
    }
    EXPECT_TRUE(deleted);
}

TEST(ExporterBase, FormatsAreAppendedAndBaseOperationsKeepTheirAnswers)
{
    bool deleted = false;
    UT_SharedPtr<EX_ExporterBase> exporter(new ListingExporter(&deleted));
    std::vector<EX_ExporterBase::FormatInfo> formats;
    exporter->GetFormatsInfo(formats);
    exporter->GetFormatsInfo(formats);
    ASSERT_EQ(formats.size(), 2u);
    EXPECT_EQ(formats[1].formatId, 0x4D6F6F56u);
    EXPECT_EQ(EX_FourCC("MooV"), 0x4D6F6F56u);
    EXPECT_TRUE(exporter->ExportWillOverwriteExistingFiles());
    EXPECT_TRUE(exporter->CanUseFileNameFor(516, "page.jpg"));
    EXPECT_FALSE(exporter->DoExport(nullptr, nullptr, 0, EX_ExporterBase::OrdinaryVideo, "author", "title"));
}
