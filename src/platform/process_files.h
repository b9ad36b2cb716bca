#pragma once
// The files a process names after itself in this user's private runtime
// folder (its action service socket, its live replay journals) and what a
// later process removes once the one that made them has ended without
// removing them itself (killed, or crashed).
//
// A file is removed only when all of these hold: its name is of the form
// below and the process it names has ended; it is of the kind asked for
// (a regular file or a socket) and belongs to this user; it is no link;
// and nothing holds it any more: no lock on a journal (its recorder holds
// one for its whole life), no listener on a socket. A process id that
// came round again to another program keeps the file until that one ends.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace tavelu::platform {

// "<prefix><pid>-<nanoseconds>-<counter><suffix>" with this process's id.
std::string own_process_file_name(std::string_view prefix, std::string_view suffix, std::uint64_t nanoseconds,
                                  std::uint64_t counter);

// The process id in a name of that form; none for any other name.
std::optional<std::uint64_t> process_file_owner(std::string_view name, std::string_view prefix,
                                                std::string_view suffix);

enum class ProcessFileKind : std::uint8_t { journal, socket };

struct RemovedFiles {
  std::uint64_t count = 0;
  std::uint64_t bytes = 0;
};

// The files of `folder` named with `prefix` and `suffix` whose process has
// ended, removed as the header says. A folder that cannot be read removes
// nothing.
RemovedFiles remove_files_of_ended_processes(const std::filesystem::path& folder, std::string_view prefix,
                                             std::string_view suffix, ProcessFileKind kind);

// Removes the file at `path` when it is a regular file of this user, no
// link, of at most `max_bytes`, and `ended` says of its bytes that the
// process they name has ended; whether it was removed. A file put in its
// place meanwhile stays.
bool remove_file_of_ended_process(const std::filesystem::path& path, std::size_t max_bytes,
                                  const std::function<bool(std::string_view bytes)>& ended);

}  // namespace tavelu::platform
