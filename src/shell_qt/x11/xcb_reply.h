// An xcb reply owned until the end of its scope: xcb hands each one over
// to be freed with free().
#pragma once

#include <cstdlib>
#include <memory>

namespace glasslate {

struct FreeXcbReply {
  void operator()(void* reply) const { std::free(reply); }
};

template <typename T>
using XcbReply = std::unique_ptr<T, FreeXcbReply>;

}  // namespace glasslate
