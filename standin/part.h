#pragma once
// A part of the demo world (standin/world.h): made in its own file, where its type is complete,
// and owned by the World, which destroys it in the reverse order of making.
#include <memory>
#include <utility>

namespace standin {

template <class T>
using Part = std::unique_ptr<T, void (*)(T*)>;

template <class T, class... Args>
Part<T> MakePart(Args&&... args) {
  return Part<T>(new T(std::forward<Args>(args)...), [](T* p) { delete p; });
}

}  // namespace standin
