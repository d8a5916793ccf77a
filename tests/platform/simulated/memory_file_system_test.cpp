// The in-memory file system: the names each directory lists, the status a
// path gives, links followed, and the times its one clock stamps; and the
// file search runs on it with nothing else of a machine.
#include "platform/simulated/memory_file_system.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/simulated/simulated_pc.h"
#include "runtime/ending.h"
#include "runtime/error_stop.h"
#include "runtime/text.h"
#include "system/file_exists.h"

namespace tolvar {
namespace {

// "Inboxed.txt" shares its first letters with the directory "Inbox", and
// "Mail" is a link to it.
void AddTree(MemoryFileSystem& disk) {
  disk.AddFile("a.txt", 3);
  disk.AddDirectory("Inbox");
  disk.AddFile("Inbox/b.pdf", 1200);
  disk.AddDirectory("Inbox/Sub");
  disk.AddFile("Inbox/Sub/c.txt");
  disk.AddFile("Inboxed.txt");
  disk.AddLink("Mail", "Inbox");
}

std::optional<std::vector<std::string>> Listed(MemoryFileSystem& disk, const std::string& path) {
  std::vector<std::string> names;
  const bool read = disk.ListDirectory(path, [&](std::string_view name) {
    names.emplace_back(name);
    return true;
  });
  if (!read) return std::nullopt;
  return names;
}

TEST(MemoryFileSystem, ADirectoryListsItsOwnNamesOnly) {
  MemoryFileSystem disk;
  AddTree(disk);
  using Names = std::vector<std::string>;
  const struct {
    std::string path;
    std::optional<Names> names;
  } cases[] = {
      {"", Names{"Inbox", "Inboxed.txt", "Mail", "a.txt"}},
      {"Inbox", Names{"Sub", "b.pdf"}},
      {"./Inbox/", Names{"Sub", "b.pdf"}},
      {"Mail", Names{"Sub", "b.pdf"}},  // through the link
      {"Inbox/Sub", Names{"c.txt"}},
      {"Inbox/Sub/..", Names{"Sub", "b.pdf"}},
      {"a.txt", std::nullopt},  // a file
      {"Nowhere", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(Listed(disk, c.path), c.names) << '"' << c.path << '"';

  int visited = 0;
  EXPECT_TRUE(disk.ListDirectory("", [&](std::string_view) { return ++visited < 2; }));
  EXPECT_EQ(visited, 2);  // stopped where the visitor said
}

TEST(MemoryFileSystem, AStatusTellsWhatAPathNamesLinksFollowed) {
  MemoryFileSystem disk;
  AddTree(disk);
  const PathStatus inbox = disk.StatusOf("Inbox");
  EXPECT_EQ(inbox.kind, EntryKind::kDirectory);
  EXPECT_TRUE(inbox.timesShowEntryChanges);
  EXPECT_EQ(disk.StatusOf("Mail"), inbox);
  const PathStatus pdf = disk.StatusOf("Mail/b.pdf");
  EXPECT_EQ(pdf.kind, EntryKind::kFile);
  EXPECT_EQ(pdf.size, 1200u);
  EXPECT_FALSE(pdf.timesShowEntryChanges);  // only a directory's times can tell
  EXPECT_NE(pdf.inode, disk.StatusOf("a.txt").inode);
  EXPECT_EQ(disk.StatusOf("Inbox/b.pdf"), pdf);
  for (const char* nowhere : {"Nowhere", "a.txt/x", "Inbox/Nowhere/c.txt"}) {
    EXPECT_EQ(disk.StatusOf(nowhere), PathStatus{}) << nowhere;
  }
  disk.files.at("Inbox").timesShowEntryChanges = false;  // a file system whose times do not tell
  EXPECT_FALSE(disk.StatusOf("Inbox").timesShowEntryChanges);
}

TEST(MemoryFileSystem, MakingWritingAndRemovingStampTheEntryAndItsDirectory) {
  MemoryFileSystem disk;
  EXPECT_EQ(disk.FileClock(), (FileTime{MemoryFileSystem::kStartSeconds, 0}));
  disk.AddDirectory("Inbox");
  const FileTime made = disk.StatusOf("Inbox").modified;

  disk.Advance(1'500'000);
  EXPECT_EQ(disk.Microseconds(), 1'500'000u);
  const FileTime later{MemoryFileSystem::kStartSeconds + 1, 500'000'000};
  EXPECT_EQ(disk.FileClock(), later);
  disk.AddFile("Inbox/a.pdf", 3);
  EXPECT_EQ(disk.StatusOf("Inbox/a.pdf").modified, later);
  EXPECT_EQ(disk.StatusOf("Inbox").modified, later);
  EXPECT_EQ(disk.StatusOf("Inbox").changed, later);
  EXPECT_EQ(disk.StatusOf("").modified, made);  // not the directory above

  disk.Advance(1);
  disk.WriteFile("Inbox/a.pdf", 5);
  const PathStatus written = disk.StatusOf("Inbox/a.pdf");
  EXPECT_EQ(written.size, 5u);
  EXPECT_EQ(written.modified, disk.FileClock());
  EXPECT_EQ(written.changed, disk.FileClock());
  EXPECT_EQ(disk.StatusOf("Inbox").modified, later);  // its names did not change

  disk.Advance(1);
  disk.RemoveEntry("Inbox");
  EXPECT_EQ(disk.StatusOf("Inbox/a.pdf"), PathStatus{});
  EXPECT_EQ(disk.StatusOf("").modified, disk.FileClock());
}

TEST(MemoryFileSystem, ARenameMovesTheEntryAndWhatIsBelowItAndStampsBothDirectories) {
  MemoryFileSystem disk;
  AddTree(disk);
  disk.AddDirectory("Store");
  const PathStatus sub = disk.StatusOf("Inbox/Sub");
  disk.Advance(3'000'000);
  disk.Rename("Inbox", "Store/Inbox");
  EXPECT_EQ(disk.StatusOf("Inbox"), PathStatus{});
  EXPECT_EQ(disk.StatusOf("Store/Inbox/Sub/c.txt").kind, EntryKind::kFile);
  EXPECT_EQ(disk.StatusOf("Store/Inbox/Sub"), sub);  // only the moved entry's record changes
  EXPECT_EQ(disk.StatusOf("Store/Inbox").changed, disk.FileClock());
  EXPECT_EQ(disk.StatusOf("").modified, disk.FileClock());
  EXPECT_EQ(disk.StatusOf("Store").modified, disk.FileClock());
}

TEST(MemoryFileSystem, StampsAreCutToTheStepTheFileClockIsNot) {
  MemoryFileSystem disk;
  disk.fileTimeStep = 2'000'000'000;  // FAT's
  disk.Advance(3'700'000);
  disk.AddFile("a.txt");
  const FileTime cut{MemoryFileSystem::kStartSeconds + 2, 0};
  EXPECT_EQ(disk.StatusOf("a.txt").modified, cut);
  EXPECT_EQ(disk.Stamp(), cut);
  EXPECT_EQ(disk.FileClock(), (FileTime{MemoryFileSystem::kStartSeconds + 3, 700'000'000}));
}

TEST(MemoryFileSystem, WhatTheSearchAsksIsRecordedAndAnUnreadableDirectoryListsNothing) {
  MemoryFileSystem disk;
  AddTree(disk);
  disk.unreadableDirectories.push_back("Inbox");
  EXPECT_EQ(Listed(disk, "Mail"), std::nullopt);  // through the link too
  EXPECT_EQ(Listed(disk, "Inbox/Sub"), (std::vector<std::string>{"c.txt"}));
  EXPECT_EQ(disk.StatusOf("Inbox").kind, EntryKind::kDirectory);
  EXPECT_EQ(disk.listCalls, 2);
  EXPECT_EQ(disk.listedPaths, (std::vector<std::string>{"Mail", "Inbox/Sub"}));
  EXPECT_EQ(disk.lookupCalls, 1);
}

TEST(MemoryFileSystem, ADirectoryIsUniqueByItsNumbersUnlessItsEntrySaysOtherwise) {
  MemoryFileSystem disk;
  AddTree(disk);
  EXPECT_TRUE(disk.StatusOf("Inbox").uniqueIdentity);
  EXPECT_FALSE(disk.StatusOf("a.txt").uniqueIdentity);  // only a directory's numbers can tell
  disk.files.at("Inbox").uniqueIdentity = false;
  EXPECT_FALSE(disk.StatusOf("Inbox").uniqueIdentity);
}

// The search asks the file system and the clock it is given, and nothing of
// the machine the texts live on.
TEST(MemoryFileSystem, TheFileSearchRunsOnIt) {
  SimulatedPc pc;
  Ending ending{pc};
  ErrorStop errors{pc, ending};
  StringSpace strings{errors};
  MemoryFileSystem disk;
  disk.AddDirectory("Inbox");
  FileFinder finder(disk, disk);
  EXPECT_EQ(finder.FileExists(Text(strings, "INBOX\\*.PDF")), kFalse);
  disk.Advance(30'000'000);
  disk.AddFile("Inbox/Report.pdf");
  EXPECT_EQ(finder.FileExists(Text(strings, "INBOX\\*.PDF")), kTrue);
  EXPECT_EQ(FileExists(disk, Text(strings, "INBOX\\REPORT.PDF")), kTrue);
  EXPECT_EQ(pc.disk.listCalls + pc.disk.lookupCalls, 0);
}

}  // namespace
}  // namespace tolvar
