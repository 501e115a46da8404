#pragma once
// Owning handles for GLib memory and GObject references, so the shell's GTK and WebKit
// code releases what it takes on every path.

#include <glib-object.h>

#include <memory>

namespace velmora::shell {

struct GFreeDeleter {
  void operator()(gpointer p) const { g_free(p); }
};
// A string GLib allocated (g_build_filename, jsc_value_to_string, ...).
using GCharPtr = std::unique_ptr<char, GFreeDeleter>;

struct GObjectUnref {
  void operator()(gpointer p) const {
    if (p) g_object_unref(p);
  }
};
template <class T>
using GRef = std::unique_ptr<T, GObjectUnref>;

}  // namespace velmora::shell
