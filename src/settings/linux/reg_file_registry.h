// The current user's registry hive kept in one text file in the
// registry-export format (reg_file_format.h), for platforms without a
// registry. Every operation reads the file afresh, so several running
// copies see each other's stores; a change replaces the whole file
// atomically (temporary file in the same folder, flushed, renamed over the
// old one; a new file gets mode 0600, an old one keeps its mode) under a
// lock on the folder, so the file is never seen half written and the last
// store wins. A temporary file that a store cut
// short left behind goes with the next store. A symbolic link in the file's
// place is read and written through, under the rule of settings_link.h.
//
// A file that cannot be read or is not in the format is never written:
// reads find nothing, changes fail, and TakeNewProblem tells which file and
// line is at fault, until the user corrects or removes the file.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>

#include "platform/registry.h"
#include "settings/registry_tree.h"

namespace glasslate {

// Larger files are not settings files; they are reported, never read whole.
constexpr std::size_t kMaxRegFileSize = 1 << 20;

// $XDG_CONFIG_HOME/Nimbo/Glasslate.reg, with ~/.config when the variable is
// unset, empty or not an absolute path.
std::string DefaultRegistryFilePath();

class RegFileRegistry : public Registry {
 public:
  explicit RegFileRegistry(std::string path);

  const std::string& Path() const { return path_; }

  bool OpenKey(const std::string& keyPath, bool create) override;
  std::optional<RegValue> ReadValue(const std::string& keyPath, const std::string& name) override;
  bool WriteValue(const std::string& keyPath, const std::string& name, const RegValue& value) override;
  bool DeleteKeyTree(const std::string& keyPath) override;
  std::string TakeNewProblem() override;
  StoreFailure LastFailure() const override;

 private:
  // The file's hive (empty when there is no file yet); nothing when the
  // file cannot be read or is not in the format, with problem_ saying why.
  std::optional<RegistryTree> Load();
  // Under the folder's lock: loads the hive, lets `change` alter it and
  // writes it back when it did. `change` returns nothing for a failure,
  // else whether it changed the hive.
  bool Change(const std::function<std::optional<bool>(RegistryTree&)>& change);
  // Writes the hive in place of the file; false when it cannot, or when its
  // text would be larger than a load accepts. Under the folder's lock
  // (`locked`), temporaries left by stores cut short are removed first.
  bool Save(const RegistryTree& tree, bool locked);
  // Records why a change failed at `file` (the settings file or the file
  // its link leads to); returns false.
  bool Fail(const std::string& file, std::string reason);
  // Records why the file cannot be used at all: `what` for the message at
  // start, `reason` for a failing change.
  std::optional<RegistryTree> Unreadable(const std::string& file, const std::string& what, std::string reason);

  std::string path_;
  std::string problem_;
  std::string reportedProblem_;
  StoreFailure failure_;
};

}  // namespace glasslate
