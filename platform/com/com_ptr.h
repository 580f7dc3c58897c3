// ComPtr: the one owning holder of an object-model interface reference.
//
// Copying adds a reference, moving empties the source, destruction and reassignment release the
// old reference, so an early return never leaks. A raw pointer given to the holder (constructor,
// assignment) is borrowed and gets its own reference; Attach adopts one the caller already owns.
// Not thread-safe itself: one holder is used by one thread at a time (the object it points to may
// be shared freely, its reference count is the object's business).
#pragma once

#include <cstddef>
#include <utility>

#include "platform/com/unknown.h"

template <class T>
class ComPtr {
 public:
  using InterfaceType = T;

  ComPtr() noexcept = default;
  ComPtr(std::nullptr_t) noexcept {}
  // Borrows p and takes a reference of its own.
  ComPtr(T* p) noexcept : p_(p) { AddRefHeld(); }
  ComPtr(const ComPtr& other) noexcept : p_(other.p_) { AddRefHeld(); }
  template <class U>
    requires std::is_convertible_v<U*, T*>
  ComPtr(const ComPtr<U>& other) noexcept : p_(other.Get()) {
    AddRefHeld();
  }
  ComPtr(ComPtr&& other) noexcept : p_(std::exchange(other.p_, nullptr)) {}
  ~ComPtr() { Reset(); }

  // The new reference is taken before the old one is released, so p == Get() is safe.
  ComPtr& operator=(T* p) noexcept {
    if (p) p->AddRef();
    T* old = std::exchange(p_, p);
    if (old) old->Release();
    return *this;
  }
  ComPtr& operator=(const ComPtr& other) noexcept { return *this = other.p_; }
  ComPtr& operator=(ComPtr&& other) noexcept {
    if (this != &other) Attach(std::exchange(other.p_, nullptr));
    return *this;
  }
  ComPtr& operator=(std::nullptr_t) noexcept {
    Reset();
    return *this;
  }

  // Releases the held reference (if any) and becomes empty.
  void Reset() noexcept {
    if (T* old = std::exchange(p_, nullptr)) old->Release();
  }
  // Adopts p's reference without AddRef; releases the old value.
  void Attach(T* p) noexcept {
    T* old = std::exchange(p_, p);
    if (old) old->Release();
  }
  // Hands the reference to the caller, who must release it; the holder becomes empty.
  [[nodiscard]] T* Detach() noexcept { return std::exchange(p_, nullptr); }

  T* Get() const noexcept { return p_; }
  T* operator->() const noexcept { return p_; }
  T& operator*() const noexcept { return *p_; }
  explicit operator bool() const noexcept { return p_ != nullptr; }

  // For an out-parameter that receives a new reference: releases the old value first.
  T** Put() noexcept {
    Reset();
    return &p_;
  }
  // The same for QueryInterface/CoCreateInstance style `void**` out-parameters.
  void** PutVoid() noexcept { return reinterpret_cast<void**>(Put()); }

  // Queries the held object for riid into *out (emptied first). E_POINTER when out is null or
  // this holder is empty; otherwise QueryInterface's result.
  template <class U>
  HRESULT As(REFIID riid, ComPtr<U>* out) const noexcept {
    if (!out) return E_POINTER;
    if (!p_) {
      out->Reset();
      return E_POINTER;
    }
    U* raw = nullptr;
    HRESULT hr = p_->QueryInterface(riid, reinterpret_cast<void**>(&raw));
    out->Attach(SUCCEEDED(hr) ? raw : nullptr);
    return hr;
  }

  // Gives *out a new reference to the held object (null when empty). E_POINTER when out is null.
  HRESULT CopyTo(T** out) const noexcept {
    if (!out) return E_POINTER;
    *out = p_;
    if (p_) p_->AddRef();
    return S_OK;
  }

  void Swap(ComPtr& other) noexcept { std::swap(p_, other.p_); }

  friend bool operator==(const ComPtr& a, std::nullptr_t) noexcept { return a.p_ == nullptr; }
  friend bool operator==(const ComPtr& a, const ComPtr& b) noexcept { return a.p_ == b.p_; }
  friend bool operator==(const ComPtr& a, const T* b) noexcept { return a.p_ == b; }

 private:
  void AddRefHeld() noexcept {
    if (p_) p_->AddRef();
  }

  T* p_ = nullptr;
};
