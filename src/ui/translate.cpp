/*
 * Looks texts up through one atomic function pointer, loaded once per call, so the pointer tested
 * for null is the one called.
 */
#include "ui/translate.h"

#include <atomic>

namespace tavelu::ui {

namespace {
std::atomic<Translator> installed{nullptr};
}  // namespace

std::string translate(std::string_view key) {
  const Translator translator = installed.load(std::memory_order_acquire);
  return translator != nullptr ? translator(key) : std::string(key);
}

void set_translator(Translator translator) { installed.store(translator, std::memory_order_release); }

}  // namespace tavelu::ui
