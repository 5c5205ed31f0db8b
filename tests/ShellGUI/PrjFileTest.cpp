// The records of a sibling product's project container, on a real zipped container.
#include "DocumentTestSupport.h"
#include "WUI_PrjFile.h"

#include <QFile>

#include <cstdlib>
#include <cstring>
#include <zip.h>

namespace prj_file_test
{

using doc_test::ShellTest;

namespace
{
class PrjFileTest : public ShellTest
{
protected:
    // A container holding "AddedFiles/colors.xml" and "AddedFiles/template.tpl".
    UT_String Container(QString const& name)
    {
        QString const path = Path(name).GetFilePath().ToQString();
        int error = 0;
        zip_t* const zip = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
        EXPECT_TRUE(zip);
        for (char const* member : {"AddedFiles/colors.xml", "AddedFiles/template.tpl"})
        {
            char* const copy = static_cast<char*>(std::malloc(4));
            std::memcpy(copy, "data", 4);
            zip_file_add(zip, member, zip_source_buffer(zip, copy, 4, 1), ZIP_FL_ENC_UTF_8);
        }
        EXPECT_EQ(zip_close(zip), 0);
        return UT_String(path);
    }
};
} // namespace

TEST_F(PrjFileTest, NamedFilesResolveInsideTheAddedFilesFolder)
{
    UT_String const container = Container(QStringLiteral("story.zvp"));
    WUI_PreviewPrjFile record(container, {{UT_String("colors"), UT_String("colors.xml")},
                                          {UT_String("templateFile"), UT_String("template.tpl")},
                                          {UT_String("escape"), UT_String("../../outside.txt")}});
    EXPECT_TRUE(record.WUI_PrjFile::IsValid());

    UT_String path("unchanged");
    EXPECT_FALSE(record.GetFile(UT_String("unknown"), path));
    EXPECT_EQ(path.ToQString(), QStringLiteral("unchanged"));
    // A name that would leave the folder is refused like an unknown one.
    EXPECT_FALSE(record.GetFile(UT_String("escape"), path));
    EXPECT_EQ(path.ToQString(), QStringLiteral("unchanged"));

    ASSERT_TRUE(record.GetFile(UT_String("colors"), path));
    EXPECT_TRUE(path.ToQString().startsWith(m_temp->Root().ToQString()));
    EXPECT_TRUE(path.ToQString().endsWith(QStringLiteral("/AddedFiles/colors.xml")));
    EXPECT_TRUE(PL_FileSpec(path).IsFile());

    // Without a thumbnail the missing-thumbnail picture stands in: validity rests on the template.
    EXPECT_TRUE(record.thumbnailFilePath().ToQString().endsWith(QStringLiteral("large_error.png")));
    EXPECT_TRUE(record.templateFilePath().ToQString().endsWith(QStringLiteral("/AddedFiles/template.tpl")));
    EXPECT_TRUE(record.IsValid());
    WUI_PreviewPrjFile const withoutTemplate(container, {{UT_String("colors"), UT_String("colors.xml")}});
    EXPECT_FALSE(withoutTemplate.IsValid());

    // A copy is the same record.
    WUI_PreviewPrjFile const copy(record);
    EXPECT_EQ(copy.path(), record.path());
    EXPECT_EQ(copy.namedFiles(), record.namedFiles());
}

TEST_F(PrjFileTest, OnlyAnExistingProjectFileIsValid)
{
    UT_String const container = Container(QStringLiteral("story.kxp"));
    EXPECT_FALSE(WUI_PrjFile(container, {}).IsValid()) << "not this program's project extension";
    EXPECT_FALSE(WUI_PrjFile(Path(QStringLiteral("gone.zvp")).GetFilePath(), {}).IsValid());
    EXPECT_FALSE(WUI_PrjFile(UT_String(""), {}).IsValid());
    // A container that cannot be unpacked has no working folder and no added files.
    WriteFile(Path(QStringLiteral("broken.zvp")), "not a zip");
    WUI_PrjFile const broken(Path(QStringLiteral("broken.zvp")).GetFilePath(),
                             {{UT_String("colors"), UT_String("c")}});
    EXPECT_TRUE(broken.workingFolder().empty());
    EXPECT_TRUE(broken.addedFilesFolder().empty());
}

} // namespace prj_file_test
