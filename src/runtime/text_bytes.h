// The bytes of one text. Short ones are held in the object itself, so the
// dates, times and status lines a wait makes before every file test never
// go to the heap; a longer one gets a heap block of exactly its length.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace tolvar {

class TextBytes {
 public:
  // Room for a status line (34 bytes) and more; with the two pointers beside
  // it, a text fills 64 bytes on a 64-bit machine.
  static constexpr std::size_t kInlineCapacity = 46;

  TextBytes() = default;
  TextBytes(const TextBytes& other) { Assign(other.View()); }
  TextBytes(TextBytes&& other) noexcept { TakeFrom(other); }
  TextBytes& operator=(const TextBytes& other) {
    if (this != &other) Assign(other.View());
    return *this;
  }
  TextBytes& operator=(TextBytes&& other) noexcept {
    if (this != &other) {
      delete[] heap_;
      TakeFrom(other);
    }
    return *this;
  }
  ~TextBytes() { delete[] heap_; }

  std::string_view View() const { return {Data(), size_}; }
  std::size_t Size() const { return size_; }
  bool OnHeap() const { return heap_ != nullptr; }

  // Replaces the bytes with a copy of `bytes`, which may lie in these very
  // bytes. The caller keeps a text within its limit, far below 65536.
  void Assign(std::string_view bytes) {
    char* block = bytes.size() > kInlineCapacity ? new char[bytes.size()] : nullptr;
    std::char_traits<char>::move(block != nullptr ? block : inline_, bytes.data(), bytes.size());
    delete[] heap_;
    heap_ = block;
    size_ = static_cast<std::uint16_t>(bytes.size());
  }

  // Drops the bytes and makes room for `size` new ones, which the caller
  // writes at the address returned.
  char* Overwrite(std::size_t size) {
    char* block = size > kInlineCapacity ? new char[size] : nullptr;
    delete[] heap_;
    heap_ = block;
    size_ = static_cast<std::uint16_t>(size);
    return Data();
  }

 private:
  char* Data() { return heap_ != nullptr ? heap_ : inline_; }
  const char* Data() const { return heap_ != nullptr ? heap_ : inline_; }

  // Leaves `other` empty: a heap block changes hands, never is freed twice.
  void TakeFrom(TextBytes& other) noexcept {
    heap_ = other.heap_;
    size_ = other.size_;
    if (heap_ == nullptr) std::char_traits<char>::copy(inline_, other.inline_, size_);
    other.heap_ = nullptr;
    other.size_ = 0;
  }

  // A block of the heap while the bytes are longer than the inline room.
  char* heap_ = nullptr;
  char inline_[kInlineCapacity];
  std::uint16_t size_ = 0;
};

}  // namespace tolvar
