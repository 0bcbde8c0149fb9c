// A window that has been shown over a fake host, and input run the way the
// message loop runs it: an error escaping a handler ends up displayed.
#pragma once

#include <gtest/gtest.h>

#include <utility>

#include "app/form1.h"
#include "app/run_handler.h"
#include "fake_host.h"

namespace glasslate::testing {

class ShownForm : public ::testing::Test {
 protected:
  ShownForm() { form.FormShow(form); }
  template <typename F>
  void Input(F&& f) {
    RunHandler(host, std::forward<F>(f));
  }
  FakeHost host;
  TForm1 form{host};
};

}  // namespace glasslate::testing
