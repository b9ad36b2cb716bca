// Japanese lookups of interface texts, half found and half not, through our
// catalog and through GNU gettext's dgettext over the same entries (a .mo
// built from locales/ja.json with msgfmt). Both take the text as the
// program holds it and give back the text to draw. And how long the
// language watcher takes to hand an edited file's texts to the GUI thread.

#include <benchmark/benchmark.h>
#include <libintl.h>

#include <chrono>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "i18n/locale_files/catalog_source.h"
#include "i18n/locale_files/external_catalogs.h"
#include "i18n/locale_files/language_watcher.h"
#include "i18n/thread_translation.h"
#include "temporary_folder.h"

namespace tavelu::i18n {
namespace {

namespace fs = std::filesystem;

// Names both the .mo file and the domain passed to gettext; the two must agree or no translation
// is found.
constexpr const char* kDomain = "tavelu-bench";

// Loads the catalog, derives the queries and builds the .mo from the same entries, so the
// contenders search equal data. An empty error means all of it worked; after a failed load the
// queries stay empty.
struct Fixture {
  bench::TemporaryFolder folder{"tavelu-i18n-bench"};
  SharedCatalog catalog;
  std::vector<std::string> queries;  // hits and misses, interleaved
  std::string error;

  Fixture() {
    const fs::path ja = fs::path(TAVELU_SOURCE_DIR) / "locales" / "ja.json";
    CatalogSourceList list = build_catalog_sources({ja.parent_path()}, {});
    auto snapshot = load_external_catalogs(list);
    // The check for an empty map also protects build_message_catalog, which dereferences the first
    // entry.
    if (!snapshot || !snapshot->errors.empty() || snapshot->catalog->map(Language::ja).empty()) {
      error = "locales/ja.json did not load";
      return;
    }
    catalog = snapshot->catalog;
    const CatalogMap& entries = catalog->map(Language::ja);
    for (const auto& [key, text] : entries) {
      // Even positions hold a key, odd ones the same key with a suffix that is meant to miss:
      // "Layers", then "Layers (draft)".
      queries.push_back(key);
      queries.push_back(key + " (draft)");
    }
    error = build_message_catalog(entries);
  }

  // Quotes a text for a .po file: quotes and backslashes gain a backslash, a line break becomes
  // the two characters \n, and other bytes, UTF-8 included, pass unchanged. So a "b" is written as
  // "a \"b\"".
  static std::string po_string(const std::string& text) {
    std::string out = "\"";
    for (const char c : text) {
      if (c == '"' || c == '\\') out += '\\';
      if (c == '\n') {
        out += "\\n";
        continue;
      }
      out += c;
    }
    return out + "\"";
  }

  std::string build_message_catalog(const CatalogMap& entries) {
    const fs::path po = folder.path() / "ja.po";
    // gettext looks for folder/language/LC_MESSAGES/domain.mo, so this layout is fixed.
    const fs::path messages = folder.path() / "ja" / "LC_MESSAGES";
    fs::create_directories(messages);
    {
      // The enclosing block closes the stream, so the whole file is written out before msgfmt
      // reads it.
      std::ofstream out(po, std::ios::binary);
      // The entry with the empty msgid is the header; its charset tells msgfmt how to read the
      // Japanese text.
      out << "msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=UTF-8\\n\"\n\n";
      for (const auto& [key, text] : entries) out << "msgid " << po_string(key) << "\nmsgstr " << po_string(text) << "\n\n";
    }
    const std::string command =
        "msgfmt -o '" + (messages / (std::string(kDomain) + ".mo")).string() + "' '" + po.string() + "'";
    if (std::system(command.c_str()) != 0) return "msgfmt failed (the Debian package gettext)";
    ::setenv("LANGUAGE", "ja", 1);
    // A program starts in the "C" locale, where gettext ignores LANGUAGE; leaving that locale lets
    // the setting above take effect.
    std::setlocale(LC_ALL, "C.UTF-8");
    ::bindtextdomain(kDomain, folder.path().c_str());
    ::bind_textdomain_codeset(kDomain, "UTF-8");
    // Probes the whole setup with one known entry. dgettext gives back the key itself when it
    // finds nothing, so the result is compared with the translation.
    const auto& [key, text] = *entries.begin();
    if (text != ::dgettext(kDomain, key.c_str())) return "dgettext does not find the catalog";
    return {};
  }
};

// Built on the first call, so the watcher benchmark alone never needs msgfmt.
Fixture& fixture() {
  static Fixture instance;
  return instance;
}

// Does count lookups per iteration, cycling through the queries. These come in pairs, so hits and
// misses keep alternating across the wrap: 1000 lookups make 500 of each.
template <typename Lookup>
void run(benchmark::State& state, Lookup lookup) {
  Fixture& f = fixture();
  // Must come before the loop: with no queries the modulo below would divide by zero.
  if (!f.error.empty()) return state.SkipWithError(f.error.c_str());
  const auto count = static_cast<std::size_t>(state.range(0));
  for (auto _ : state) {
    std::size_t bytes = 0;
    for (std::size_t index = 0; index < count; ++index) bytes += lookup(f.queries[index % f.queries.size()]);
    benchmark::DoNotOptimize(bytes);
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(count));
}

void BM_TranslateText(benchmark::State& state) {
  // translate_text takes no catalog argument, so the catalog is installed for this thread
  // beforehand.
  install_thread_translation_catalog(fixture().catalog);
  run(state, [](const std::string& text) { return translate_text(Language::ja, text).size(); });
}

void BM_ExactLookup(benchmark::State& state) {
  const SharedCatalog catalog = fixture().catalog;
  // The catalog is dereferenced only inside the lambda, which run does not call after a failed
  // setup.
  run(state, [&](const std::string& text) { return lookup_catalog_text(*catalog, Language::ja, text).size(); });
}

void BM_GettextDgettext(benchmark::State& state) {
  // dgettext returns a bare pointer, so counting its length is part of this time.
  run(state, [](const std::string& text) { return std::char_traits<char>::length(::dgettext(kDomain, text.c_str())); });
}

// From saving a language file to its text arriving on the receiving thread
// (a rescan every 500 ms: about 250 ms on average, at most 500).
void BM_WatcherPicksUpAnEdit(benchmark::State& state) {
  bench::TemporaryFolder folder("tavelu-watcher-bench");
  const fs::path ja = folder.path() / "ja.json";
  std::ofstream(ja) << R"({"Layers": "0"})";
  LanguageWatcher watcher = LanguageWatcher::start(build_catalog_sources({folder.path()}, {}));
  if (watcher.start_error()) return state.SkipWithError(watcher.start_error()->c_str());
  // Drives the text, the delay and the file time. Edits 1 to 4 wait 131, 262, 393 and 24 ms before
  // saving.
  int edit = 0;
  for (auto _ : state) {
    const std::string text = std::to_string(++edit);
    // Saves fall anywhere between two rescans.
    std::this_thread::sleep_for(std::chrono::milliseconds(edit * 131 % 500));
    const auto start = std::chrono::steady_clock::now();
    std::ofstream(ja) << R"({"Layers": ")" << text << R"("})";
    // Edits 1 to 4 write files of equal length, so size cannot tell them apart; the growing offset
    // gives each save a later time, even where file times are coarse.
    fs::last_write_time(ja, fs::file_time_type::clock::now() + std::chrono::seconds(edit));
    for (;;) {
      auto snapshot = watcher.take_newest_snapshot();
      // A snapshot may be absent or predate this save, so only the expected text ends the wait.
      if (snapshot && lookup_catalog_text(*snapshot->catalog, Language::ja, "Layers") == text) break;
      if (std::chrono::steady_clock::now() - start > std::chrono::seconds(10))
        return state.SkipWithError("the edit did not arrive within 10 s");
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // Leaves out the delay before the save; the 1 ms poll limits the precision.
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
}

BENCHMARK(BM_TranslateText)->Arg(1000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExactLookup)->Arg(1000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GettextDgettext)->Arg(1000)->Arg(1000000)->Unit(benchmark::kMillisecond);
// Reports the times set by hand, and fixes four iterations because each one really waits.
BENCHMARK(BM_WatcherPicksUpAnEdit)->UseManualTime()->Iterations(4)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tavelu::i18n

BENCHMARK_MAIN();
