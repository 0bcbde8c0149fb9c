// Finding a program's window on the X display by its title, for the
// benchmark probes that time what a program shows.
#pragma once

#include <X11/Xlib.h>

#include <cstring>

namespace glasslate::bench {

// Depth-first below `w` (the window manager reparents clients into its
// frames, so the client is not a child of the root).
inline Window FindWindowByTitle(Display* d, Window w, const char* title) {
  char* name = nullptr;
  if (XFetchName(d, w, &name) && name) {
    const bool match = std::strcmp(name, title) == 0;
    XFree(name);
    if (match) return w;
  }
  Window root, parent, *children = nullptr;
  unsigned n = 0;
  if (!XQueryTree(d, w, &root, &parent, &children, &n)) return 0;
  Window found = 0;
  for (unsigned i = 0; i < n && !found; ++i) found = FindWindowByTitle(d, children[i], title);
  if (children) XFree(children);
  return found;
}

}  // namespace glasslate::bench
