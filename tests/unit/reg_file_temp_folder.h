// A private folder for one test's settings files, removed with everything
// in it when the test ends.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace glasslate::testing {

// The destructor deletes the folder, so copying is off: with two owners, the first to go would
// delete files the other still uses.
class TempFolder {
 public:
  TempFolder() {
    // mkdtemp writes the folder's real name over the six X characters, so it needs a buffer it may
    // change, and path_ is taken from it afterwards.
    std::string pattern = (std::filesystem::temp_directory_path() / "glasslate-settings-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) ADD_FAILURE() << "mkdtemp failed";
    path_ = pattern;
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  ~TempFolder() {
    std::error_code ignored;
    // With an error code passed in, a failed removal is not thrown out of the destructor, which
    // would end the program.
    std::filesystem::remove_all(path_, ignored);
  }
  const std::filesystem::path& Path() const { return path_; }
  std::string File(const std::string& relative) const { return (path_ / relative).string(); }

 private:
  std::filesystem::path path_;
};

// Names in the settings file's folder other than the file itself: a
// temporary file left behind shows here.
inline std::vector<std::string> StrayFilesBeside(const std::string& path) {
  std::vector<std::string> stray;
  for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(path).parent_path()))
    if (entry.path() != path) stray.push_back(entry.path().filename().string());
  return stray;
}

// A file that cannot be opened reads as the empty string.
inline std::string ReadWhole(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteWhole(const std::string& path, const std::string& bytes) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

}  // namespace glasslate::testing
