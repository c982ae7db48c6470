// The record beside the files a program writes into a folder: which of them are its own and
// unchanged.
#include "os/FolderRecord.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "tests/support/TempFolder.h"

namespace vexa {
namespace {

namespace fs = std::filesystem;

// Every helper uses this source unless given another. Holds compares it too, so any other source
// text makes the lookup fail.
const std::string kSource = "microscope picture 0D000001";

class FolderRecordTest : public ::testing::Test {
protected:
  // name written with bytes and noted in the folder's record.
  void Written(const std::string& name, const std::string& bytes) {
    folder.WriteFile(name, bytes);
    // A new FolderRecord reads whatever record is already on disk, so successive Written calls add
    // up their entries across saves.
    FolderRecord record(folder.Path());
    record.Note(name, kSource, bytes);
    // Save gives nullopt on success and an error text otherwise. An ASSERT inside a helper ends
    // only the helper, not the test.
    ASSERT_EQ(record.Save(), std::nullopt);
  }
  bool Held(const std::string& name, uint64_t size, const std::string& source = kSource) const {
    // Each query builds a fresh record from disk, so it sees files changed or removed after they
    // were noted.
    return FolderRecord(folder.Path()).Holds(name, source, size);
  }

  test::TempFolder folder;
};

TEST_F(FolderRecordTest, AFileIsHeldAsWrittenAndNotOnceChanged) {
  Written("00000001.jpg", "picture one");
  EXPECT_TRUE(Held("00000001.jpg", 11));
  EXPECT_FALSE(Held("00000001.jpg", 12)) << "the device lists another size";
  EXPECT_FALSE(Held("00000001.jpg", 11, "microscope picture 0E000001")) << "another source";
  EXPECT_FALSE(Held("00000002.jpg", 11)) << "never written";
  folder.WriteFile("00000001.jpg", "picture One"); // the same size, other bytes
  // The size still matches 11, yet the result is false, so Holds also compares the content digest.
  EXPECT_FALSE(Held("00000001.jpg", 11));
  fs::remove(folder / "00000001.jpg");
  EXPECT_FALSE(Held("00000001.jpg", 11));
}

TEST_F(FolderRecordTest, TheRecordIsOneLinePerFileAfterItsFormatLine) {
  Written("00000002.jpg", "two");
  Written("00000001.jpg", "one");
  // Entries are ordered by name, not by the order they were noted: 00000002 was written first but
  // comes second. Each line holds digest, size, source and name, separated by tabs.
  EXPECT_EQ(folder.ReadFile(FolderRecord::kFileName),
            "vexa-files 1\n" + ContentDigest("one") + "\t3\t" + kSource + "\t00000001.jpg\n" +
                ContentDigest("two") + "\t3\t" + kSource + "\t00000002.jpg\n");
  EXPECT_EQ(ContentDigest(""), "cbf29ce484222325");
  // The three entries are the two pictures and the record itself.
  EXPECT_EQ(std::distance(fs::directory_iterator(folder.Path()), fs::directory_iterator()), 3)
      << "no temporary file stays";
}

// A line that does not read is left out; a record of another format is neither read nor replaced.
TEST_F(FolderRecordTest, WhatIsNotReadHoldsNothingAndAnotherFormatIsKept) {
  folder.WriteFile("a.jpg", "a");
  folder.WriteFile("b.jpg", "b");
  // The junk line and the b line, whose size field is "one", must both be skipped, while the a
  // line still reads.
  const std::string lines = ContentDigest("a") + "\t1\t" + kSource + "\ta.jpg\n" + "junk\n" +
                            ContentDigest("b") + "\tone\t" + kSource + "\tb.jpg\n";
  folder.WriteFile(FolderRecord::kFileName, "vexa-files 1\n" + lines);
  EXPECT_TRUE(Held("a.jpg", 1));
  EXPECT_FALSE(Held("b.jpg", 1));

  // These are the same lines under format 2: nothing is read, and Save refuses rather than
  // overwrite the file.
  folder.WriteFile(FolderRecord::kFileName, "vexa-files 2\n" + lines);
  EXPECT_FALSE(Held("a.jpg", 1));
  FolderRecord later(folder.Path());
  later.Note("b.jpg", kSource, "b");
  EXPECT_NE(later.Save(), std::nullopt);
  EXPECT_EQ(folder.ReadFile(FolderRecord::kFileName), "vexa-files 2\n" + lines);

  // Too large to be a folder's record: not read, not replaced.
  folder.WriteFile(FolderRecord::kFileName, "vexa-files 1\n" + lines);
  // 17u << 20 is 17 MiB (17825792 bytes). resize_file pads the record with zero bytes.
  fs::resize_file(folder / FolderRecord::kFileName, 17u << 20);
  EXPECT_FALSE(Held("a.jpg", 1));
  FolderRecord large(folder.Path());
  large.Note("b.jpg", kSource, "b");
  EXPECT_NE(large.Save(), std::nullopt);
  // The size is unchanged, so the oversized record was not rewritten.
  EXPECT_EQ(fs::file_size(folder / FolderRecord::kFileName), 17u << 20);
}

TEST_F(FolderRecordTest, ANameThatCannotBeOneFieldIsNotNoted) {
  FolderRecord record(folder.Path());
  record.Note("tab\tname", kSource, "x");
  record.Note("line\nname", kSource, "x");
  // Both names are dropped, leaving nothing to save, so Save succeeds without creating the record
  // file.
  EXPECT_EQ(record.Save(), std::nullopt);
  EXPECT_FALSE(fs::exists(folder / FolderRecord::kFileName));
}

TEST_F(FolderRecordTest, ARecordThatCannotBeWrittenSaysWhy) {
  FolderRecord record(folder / "missing");
  record.Note("a.jpg", kSource, "a");
  // The record's folder does not exist, so Save must give an error text.
  EXPECT_NE(record.Save(), std::nullopt);
}

} // namespace
} // namespace vexa
