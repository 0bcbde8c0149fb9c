#include "settings/linux/settings_link.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>

namespace glasslate {

namespace {

// As many links in a chain as the system itself follows.
constexpr int kMaxLinks = 40;

}  // namespace

std::string ParentFolder(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

SettingsLinkTarget ResolveSettingsLink(const std::string& path) {
  std::string current = path;
  for (int links = 0;; ++links) {
    struct stat st {};
    // Anything but a link (a missing file included) ends the chain; the
    // read or write that follows reports what is wrong with it.
    if (::lstat(current.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return {current, {}};
    if (links == kMaxLinks) return {current, std::strerror(ELOOP)};
    const std::string folder = ParentFolder(current);
    struct stat owner {};
    if (::stat(folder.c_str(), &owner) != 0)
      return {current, "the link " + current + " is not followed: its folder cannot be examined (" +
                           std::strerror(errno) + ")"};
    if (owner.st_uid != 0 && owner.st_uid != ::geteuid())
      return {current, "the link " + current + " is not followed: it lies in " + folder +
                           ", a folder of another user (uid " + std::to_string(owner.st_uid) + ")"};
    // In a shared folder such as /tmp anyone may put a link: only the
    // folder's owner's and our own are followed, as the kernel does for
    // links it follows itself.
    const bool shared = (owner.st_mode & S_ISVTX) && (owner.st_mode & S_IWOTH);
    if (shared && st.st_uid != owner.st_uid && st.st_uid != ::geteuid())
      return {current, "the link " + current + " is not followed: another user (uid " + std::to_string(st.st_uid) +
                           ") put it in the shared folder " + folder};
    std::string target(PATH_MAX, '\0');
    const ssize_t n = ::readlink(current.c_str(), target.data(), target.size());
    if (n < 0) return {current, std::strerror(errno)};
    if (static_cast<std::size_t>(n) == target.size()) return {current, std::strerror(ENAMETOOLONG)};
    target.resize(static_cast<std::size_t>(n));
    current = target.starts_with('/') ? target : folder + "/" + target;
  }
}

}  // namespace glasslate
