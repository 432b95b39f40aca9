#pragma once

#include <glib-object.h>

#include <memory>
#include <string_view>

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

struct GFree {
  void operator()(char* text) const { g_free(text); }
};

// Owns a text that GLib allocated; reads as empty when there is none.
class GlibText {
 public:
  explicit GlibText(char* text) : text_(text) {}
  std::string_view view() const { return text_ ? std::string_view(text_.get()) : ""; }
  const char* c_str() const { return text_ ? text_.get() : ""; }

 private:
  std::unique_ptr<char, GFree> text_;
};

}  // namespace larkspan
