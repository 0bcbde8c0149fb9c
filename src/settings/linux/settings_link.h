// The file a settings path stands for when it is a symbolic link, as
// dotfile managers leave it: the file at the end of the link's chain, which
// need not exist yet. A link lying in a folder of another user (neither us
// nor root), or put by another user into a shared folder (sticky and
// writable by all, as /tmp), is not followed: that user could point it at
// any file of ours, to be read as settings or replaced by them.
#pragma once

#include <string>

namespace glasslate {

struct SettingsLinkTarget {
  // The path to read and to replace: `path` itself when it is no link.
  std::string file;
  // Why the path is not followed; empty when `file` may be used.
  std::string refusal;
};

SettingsLinkTarget ResolveSettingsLink(const std::string& path);

// The folder part of a path ("." for a bare name, "/" for the root's files).
std::string ParentFolder(const std::string& path);

}  // namespace glasslate
