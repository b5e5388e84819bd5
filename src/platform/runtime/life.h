#pragma once
// Lifetime tokens and weak handles.
//
// Anything that can be removed while something else still refers to it (a display object,
// a scene, a dialogue) owns a LifeToken. Others keep a Watch (or a Ref<T> for display
// objects) and ask it whether the thing is still there before touching it.
#include <memory>

namespace plat {

class Watch {
 public:
  Watch() = default;
  explicit Watch(std::weak_ptr<bool> w) : w_(std::move(w)), set_(true) {}
  // True while the owner lives and has not been killed.
  bool alive() const {
    auto p = w_.lock();
    return p && *p;
  }
  // True when this watches something (alive or not); a default Watch watches nothing.
  bool isSet() const { return set_; }

 private:
  std::weak_ptr<bool> w_;
  bool set_ = false;
};

class LifeToken {
 public:
  LifeToken() : p_(std::make_shared<bool>(true)) {}
  LifeToken(const LifeToken&) = delete;
  LifeToken& operator=(const LifeToken&) = delete;
  ~LifeToken() { *p_ = false; }
  Watch watch() const { return Watch(p_); }
  void kill() { *p_ = false; }
  bool alive() const { return *p_; }

 private:
  std::shared_ptr<bool> p_;
};

// A weak, checked reference to a display object (or anything with watch()).
// get() is null once the object has been removed; the pointer it returns stays valid
// until the end of the current frame at least.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(T* p) : p_(p), w_(p ? p->watch() : Watch()) {}  // NOLINT: implicit on purpose
  T* get() const { return (p_ && w_.alive()) ? p_ : nullptr; }
  T* operator->() const { return get(); }
  explicit operator bool() const { return get() != nullptr; }
  void reset() {
    p_ = nullptr;
    w_ = Watch();
  }
  template <class U>
  Ref<U> as() const {
    return Ref<U>(dynamic_cast<U*>(get()));
  }

 private:
  T* p_ = nullptr;
  Watch w_;
};

}  // namespace plat
