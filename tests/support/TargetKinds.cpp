/*
 * Builds the table of output targets a test can meet, and the helpers that check and clean a
 * test's folder afterwards. Each row starts from Written or Refused and may then be adjusted. Its
 * make lambda builds the target inside the given folder and returns the path to hand over.
 * ListFolder gives what the folder holds afterwards, to compare with the row's after list.
 * MakeWritableAgain undoes the read-only folder so the folder can be removed.
 */
#include "support/TargetKinds.h"

#include <sys/stat.h>

#include <algorithm>
#include <fstream>

namespace {

namespace fs = std::filesystem;

// The temporary stream is flushed and closed at the end of the statement, so "old" is on disk
// before the path is returned, which lets make lambdas pass the result straight to Link.
fs::path WriteOld(const fs::path& file) {
  std::ofstream(file) << "old";
  return file;
}

// A name of 255 bytes, the longest a name can be on the usual file systems.
const std::string kLongestName = std::string(251, 'n') + ".csv";

}  // namespace

// Google Test prints a parameter with this function, so a failing row is shown by its name.
void PrintTo(const TargetKind& kind, std::ostream* os) { *os << kind.name; }

namespace {

using MakeTarget = std::function<fs::path(const fs::path&)>;

// A target written: the file that holds the new text, what the folder holds.
TargetKind Written(std::string name, MakeTarget make, std::string written, std::vector<std::string> after) {
  // The defaults left in place (writerOpens true, writerReason empty, calcExit 0, calcText empty)
  // mean both the writer and kerodin-calc succeed.
  TargetKind kind;
  kind.name = std::move(name);
  kind.make = std::move(make);
  kind.written = std::move(written);
  kind.after = std::move(after);
  return kind;
}

// A target refused: the writer's reason and kerodin-calc's text.
TargetKind Refused(std::string name, MakeTarget make, std::vector<std::string> after, std::string writerReason,
                   std::string calcText) {
  // The Open fails with writerReason, and kerodin-calc exits with 1.
  TargetKind kind;
  kind.name = std::move(name);
  kind.make = std::move(make);
  kind.after = std::move(after);
  kind.writerOpens = false;
  kind.writerReason = std::move(writerReason);
  kind.calcExit = 1;
  kind.calcText = std::move(calcText);
  return kind;
}

// A kind that only a user whose permissions the system checks meets as it
// is: root writes anyway.
TargetKind NeedingAUser(TargetKind kind) {
  kind.permissions = true;
  return kind;
}

// The link stores "to" as given, so a relative "t.csv" resolves against the link's own folder, not
// the working directory.
fs::path Link(const fs::path& to, const fs::path& link) {
  fs::create_symlink(to, link);
  return link;
}

}  // namespace

std::vector<TargetKind> MakeTargetKinds() {
  const std::string isAFolder = "kerodin-calc: --breakdown: %s is a folder\n";
  std::vector<TargetKind> kinds = {
      Written("regular_file", [](const fs::path& f) { return WriteOld(f / "t.csv"); }, "t.csv", {"t.csv"}),
      Written(
          "link_into_the_same_folder",
          [](const fs::path& f) {
            WriteOld(f / "t.csv");
            return Link("t.csv", f / "link.csv");
          },
          "t.csv", {"link.csv@", "t.csv"}),
      Written(
          "link_into_another_folder",
          [](const fs::path& f) {
            fs::create_directory(f / "other");
            return Link(WriteOld(f / "other" / "t.csv"), f / "link.csv");
          },
          "other/t.csv", {"link.csv@", "other/", "other/t.csv"}),
      Written(
          "dangling_link", [](const fs::path& f) { return Link("gone.csv", f / "link.csv"); }, "gone.csv",
          {"gone.csv", "link.csv@"}),
      Refused(
          "link_to_a_folder",
          [](const fs::path& f) {
            fs::create_directory(f / "other");
            return Link("other", f / "link.csv");
          },
          {"link.csv@", "other/"}, "Is a directory", isAFolder),
      Refused(
          "folder",
          [](const fs::path& f) {
            fs::create_directory(f / "t.csv");
            return f / "t.csv";
          },
          {"t.csv/"}, "Is a directory", isAFolder),
      Refused(
          "pipe_without_a_reader",
          [](const fs::path& f) {
            ::mkfifo((f / "t.csv").c_str(), 0644);
            return f / "t.csv";
          },
          {"t.csv|"}, "No such device or address", "kerodin-calc: --breakdown: nobody reads the named pipe %s\n"),
      NeedingAUser(Refused(
          "read_only_folder",
          [](const fs::path& f) {
            fs::create_directory(f / "ro");
            WriteOld(f / "ro" / "t.csv");
            // This replaces the folder's permissions with read and search for the owner only,
            // while t.csv keeps its own write permission; root ignores both, hence NeedingAUser.
            fs::permissions(f / "ro", fs::perms::owner_read | fs::perms::owner_exec);
            return f / "ro" / "t.csv";
          },
          {"ro/", "ro/t.csv"}, "Permission denied", "cannot be written: Permission denied\n")),
      Written("longest_name", [](const fs::path& f) { return WriteOld(f / kLongestName); }, kLongestName,
              {kLongestName}),
  };
  // The full device takes the opening and refuses the bytes.
  TargetKind& full = kinds.emplace_back(
      Written("full_device", [](const fs::path&) { return fs::path("/dev/full"); }, "", {}));
  // writerOpens stays true, so this row's reason comes from the Close, not the Open. Nothing in
  // the folder changes because /dev/full lies outside it.
  full.writerReason = "No space left on device";
  full.calcExit = 1;
  full.calcText =
      "テキストファイル出力失敗!\nファイルに書き込めません: No space left on device\n(%s)\n計算内訳ファイルは書き換えていません.\n(%s)";
  return kinds;
}

std::vector<std::string> ListFolder(const fs::path& folder) {
  std::vector<std::string> entries;
  // The iterator does not descend through a link to a folder, and symlink_status describes the
  // link itself, so link.csv is listed as "link.csv@" and not as "link.csv/".
  for (const fs::directory_entry& e : fs::recursive_directory_iterator(folder)) {
    std::string name = e.path().lexically_relative(folder).string();
    const fs::file_status status = e.symlink_status();
    if (fs::is_symlink(status))
      name += "@";
    else if (fs::is_directory(status))
      name += "/";
    else if (fs::is_fifo(status))
      name += "|";
    entries.push_back(name);
  }
  // Iteration order is unspecified, so sorting makes the list comparable with after.
  std::sort(entries.begin(), entries.end());
  return entries;
}

void MakeWritableAgain(const fs::path& folder) {
  std::error_code ignored;
  // The folder itself comes first so the iterator can open it. Each subfolder is granted write
  // before the iterator steps into it. Links are skipped so that a link's target keeps its
  // permissions.
  fs::permissions(folder, fs::perms::owner_all, fs::perm_options::add, ignored);
  for (const fs::directory_entry& e : fs::recursive_directory_iterator(folder, ignored))
    if (e.is_directory(ignored) && !e.is_symlink(ignored))
      fs::permissions(e.path(), fs::perms::owner_all, fs::perm_options::add, ignored);
}
