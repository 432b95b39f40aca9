#pragma once

#include <glib-object.h>

#include <memory>

namespace larkspan {

struct GObjectUnref {
  void operator()(gpointer object) const {
    if (object != nullptr) g_object_unref(object);
  }
};

// Owns one reference to a GObject.
template <class T>
using GObjectPtr = std::unique_ptr<T, GObjectUnref>;

template <class T, void (*Unref)(T*)>
struct GlibUnref {
  void operator()(T* value) const {
    if (value != nullptr) Unref(value);
  }
};

// Owns one reference to a GLib value that is not a GObject, such as a main context.
template <class T, void (*Unref)(T*)>
using GlibPtr = std::unique_ptr<T, GlibUnref<T, Unref>>;

}  // namespace larkspan
