// What an export does to the file it replaces and to the disk it writes on: links written through,
// modes kept, stale temporary files cleared, and on a full or read-only disk either the old file
// intact with the system's reason or the new one complete; never a temporary file left.

#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <set>
#include <sys/file.h>
#include <sys/stat.h>
#include <xlsxwriter.h>

#include "core/export/checked_temp_files.h"
#include "core/export/csv_writer.h"
#include "core/export/xlsx_writer.h"
#include "core/table/audit_tables.h"
#include "support/exported_files.h"
#include "support/temp_file.h"
#include "support/tiny_disk.h"

namespace kavro {
namespace {

using Folder = test::TempFolder;

// `rows` transaction lines, every column exported.
struct Lines {
    AuditTables t{NumberFormat{","}};
    explicit Lines(int rows)
    {
        for (int i = 0; i < rows; ++i) {
            t.vtTransact.Insert();
            t.vtTransactNr.setAsString(std::to_string(i));
            t.vtTransactAccID.setAsString("0" + std::to_string(1000 + i % 37));
            t.vtTransactDesc.setAsString("Omzet dag " + std::to_string(i) + ", tafel " + std::to_string(i % 12));
            t.vtTransactAmtD.setAsFloat(i * 1.25);
            t.vtTransact.Post();
        }
    }
    ExportView view() const
    {
        ExportView v{t.vtTransact.snapshot(), std::nullopt, {}, {}};
        v.columns = allColumns(v.rows);
        return v;
    }
};

bool isExcel(const std::string& path)
{
    return path.ends_with(".xlsx");
}

void exportTo(const ExportView& view, const std::string& path)
{
    if (isExcel(path))
        writeXlsx(view, path);
    else
        writeCsv(view, path, NumberFormat{","});
}

// What a user's program reads from the file: its rows, or its bytes for anything else.
std::string contentOf(const std::string& path)
{
    if (!isExcel(path) || test::fileContent(path).substr(0, 2) != "PK") return test::fileContent(path);
    std::string rows;
    for (const test::Rows& sheet : test::readXlsx(path).sheets)
        for (const auto& row : sheet)
            for (const std::string& cell : row) rows += cell + "\t";
    return rows;
}

mode_t modeOf(const std::string& path)
{
    struct stat info {};
    ::stat(path.c_str(), &info);
    return info.st_mode & 07777;
}

mode_t umaskNow()
{
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
}

TEST(ReplacedFile, ALinkIsWrittenThroughAndTheReplacedFilesModeStays)
{
    const Lines lines(50);
    for (const char* extension : {".csv", ".xlsx"}) {
        SCOPED_TRACE(extension);
        const Folder reference;
        exportTo(lines.view(), reference / (std::string("out") + extension));
        const std::string expected = contentOf(reference / (std::string("out") + extension));

        const Folder here, there;
        const std::string name = std::string("out") + extension, real = std::string("real") + extension;
        struct Case {
            const char* what;
            std::function<void()> prepare;  // what is at `here/out` (and `there`) before the export
            std::string written;            // where the new content is to be found
            mode_t mode;
        } cases[] = {
            {"a new file", [] {}, here / name, static_cast<mode_t>(0666 & ~umaskNow())},
            {"a private file", [&] { std::ofstream(here / name) << "old"; ::chmod((here / name).c_str(), 0600); }, here / name, 0600},
            {"a read-only file", [&] { std::ofstream(here / name) << "old"; ::chmod((here / name).c_str(), 0444); }, here / name, 0444},
            {"a link into another folder",
             [&] {
                 std::ofstream(there / real) << "old";
                 ::chmod((there / real).c_str(), 0640);
                 ::symlink(("../" + there.path.substr(there.path.rfind('/') + 1) + "/" + real).c_str(), (here / name).c_str());
             },
             there / real, 0640},
            {"a link to a file not there yet", [&] { ::symlink((there / real).c_str(), (here / name).c_str()); }, there / real,
             static_cast<mode_t>(0666 & ~umaskNow())},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            std::system(("rm -f '" + here.path + "'/* '" + there.path + "'/*").c_str());
            c.prepare();
            exportTo(lines.view(), here / name);
            EXPECT_EQ(contentOf(c.written), expected);
            EXPECT_EQ(modeOf(c.written), c.mode);
            if (c.written != here / name) {
                struct stat link {};
                ::lstat((here / name).c_str(), &link);
                EXPECT_TRUE(S_ISLNK(link.st_mode));
                EXPECT_EQ(there.files(), std::set<std::string>{real});
            }
            EXPECT_EQ(here.files(), std::set<std::string>{name});
        }
    }
}

TEST(ReplacedFile, AnOwnerThatIsNotTheExportersStaysWherePermitted)
{
    if (::geteuid() != 0) GTEST_SKIP() << "only root may give a file to another owner";
    const Folder folder;
    const std::string path = folder / "out.csv";
    std::ofstream(path) << "old";
    ASSERT_EQ(::chown(path.c_str(), 4321, 4322), 0);
    exportTo(Lines(3).view(), path);
    struct stat info {};
    ::stat(path.c_str(), &info);
    EXPECT_EQ(info.st_uid, 4321u);
    EXPECT_EQ(info.st_gid, 4322u);
}

TEST(ReplacedFile, TemporaryFilesAKilledExportLeftOfTheTargetAreRemovedAndOnlyThose)
{
    const Folder folder;
    const std::string stale = folder / ".out.csv.kavro-a1B2c3", running = folder / ".out.csv.kavro-Zz9Yy8";
    // Names of the user's or of other tools (rsync's temporary files look like the last but one).
    const std::set<std::string> others = {".out.csv.kavro-short", ".other.csv.kavro-a1B2c3", ".out.csv.a1B2c3", ".out.csv.backup",
                                          "out.csv.kavro-a1B2c3"};
    for (const std::string& name : others) std::ofstream(folder / name) << "not ours";
    std::ofstream(stale) << "left by a killed export";
    std::ofstream(running) << "of an export still running";
    const int held = ::open(running.c_str(), O_RDONLY);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);

    exportTo(Lines(3).view(), folder / "out.csv");
    std::set<std::string> expected = others;
    expected.insert({"out.csv", ".out.csv.kavro-Zz9Yy8"});
    EXPECT_EQ(folder.files(), expected);
    ::close(held);
}

TEST(ReplacedFile, LibxlsxwritersTemporaryFilesAreMadeAndCheckedHere)
{
    // Without this a full disk would again give a workbook with rows missing, reported as written.
    const TempFileWatch watch;
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    const Folder folder;
    std::string tmpdir = folder.path;
    options.tmpdir = tmpdir.data();
    lxw_workbook* workbook = workbook_new_opt((folder / "probe.xlsx").c_str(), &options);
    ASSERT_NE(workbook, nullptr);
    workbook_add_worksheet(workbook, nullptr);
    EXPECT_GT(watch.filesMade(), 0);
    EXPECT_EQ(workbook_close(workbook), LXW_NO_ERROR);
    EXPECT_GT(watch.filesMade(), 1);
    EXPECT_EQ(watch.firstError(), 0);
    EXPECT_EQ(folder.files(), std::set<std::string>{"probe.xlsx"});
}

// One export onto a disk that may fill up: either it fails with `reason` and the old file stays,
// or it writes the whole of `expected`; no temporary file is left either way. Returns whether it
// was written.
bool exportOntoAFullDisk(const ExportView& view, const Folder& folder, const std::string& name, const std::string& expected,
                         const std::string& reason)
{
    const std::string path = folder / name;
    std::ofstream(path) << "the old file";
    bool written = false;
    try {
        exportTo(view, path);
        written = true;
    } catch (const ExportError& e) {
        EXPECT_EQ(std::string(e.what()), "Cannot write \"" + path + "\": " + reason);
    }
    EXPECT_EQ(folder.files(), std::set<std::string>{name});
    EXPECT_TRUE(contentOf(path) == (written ? expected : "the old file")) << (written ? "the new file is not complete" : "the old file changed");
    return written;
}

TEST(ReplacedFile, AFullDiskFailsWithTheSystemsReasonOrTheFileIsComplete)
{
    const Lines lines(4000);
    const std::unique_ptr<test::TinyDisk> disk = test::TinyDisk::mount(6 << 20);
    // The CSV file is some 240 kB; the workbook's temporary files take some 3 MB before it is zipped.
    const struct {
        const char* name;
        std::size_t upTo;
    } formats[] = {{"out.csv", 480 << 10}, {"out.xlsx", 5 << 20}};
    for (const auto& [name, upTo] : formats) {
        SCOPED_TRACE(name);
        const Folder reference;
        exportTo(lines.view(), reference / name);
        const std::string expected = contentOf(reference / name);
        int failed = 0, written = 0;
        for (std::size_t room = 0; room <= upTo; room += upTo / 20) {
            SCOPED_TRACE("room for " + std::to_string(room) + " bytes");
            if (disk) {
                // A disk of its own with `room` bytes left.
                disk->leaveFree(room + 4096);  // and a page for the old file
                const Folder folder(disk->path());
                (exportOntoAFullDisk(lines.view(), folder, name, expected, "No space left on device") ? written : failed)++;
            } else {
                // No file may grow past `room` bytes.
                const Folder folder;
                const test::FileSizeLimit limit(room + 16);
                (exportOntoAFullDisk(lines.view(), folder, name, expected, "File too large") ? written : failed)++;
            }
        }
        // The range runs from a disk too full for anything to one with room to spare.
        EXPECT_GT(failed, 2);
        EXPECT_GT(written, 0);
    }
}

TEST(ReplacedFile, AReadOnlyFolderOrFileSystemFailsAndKeepsTheOldFile)
{
    const Lines lines(10);
    const std::unique_ptr<test::TinyDisk> disk = test::TinyDisk::mount(1 << 20);
    if (!disk && ::geteuid() == 0) GTEST_SKIP() << "root writes in a read-only folder, and may not mount a read-only disk here";
    const Folder folder(disk ? disk->path() : testing::TempDir());
    for (const char* name : {"out.csv", "out.xlsx"}) {
        SCOPED_TRACE(name);
        std::ofstream(folder / name) << "the old file";
        const std::set<std::string> files = folder.files();
        ASSERT_TRUE(disk ? disk->setReadOnly(true) : ::chmod(folder.path.c_str(), 0555) == 0);
        try {
            exportTo(lines.view(), folder / name);
            ADD_FAILURE() << "no error";
        } catch (const ExportError& e) {
            EXPECT_EQ(std::string(e.what()),
                      "Cannot write \"" + (folder / name) + "\": " + (disk ? "Read-only file system" : "Permission denied"));
        }
        ASSERT_TRUE(disk ? disk->setReadOnly(false) : ::chmod(folder.path.c_str(), 0755) == 0);
        EXPECT_EQ(test::fileContent(folder / name), "the old file");
        EXPECT_EQ(folder.files(), files);
    }
}

}  // namespace
}  // namespace kavro
