#pragma once
// What programs of this user leave behind when they end without closing
// (killed, crashed): their live replay journals, their action service
// sockets, and a session file naming such a socket. A desktop program
// removes them when it starts; an attached client tells such a session
// file from a program that is busy.

#include <cstdint>
#include <filesystem>

#include "automation/endpoint_file.h"
#include "platform/process_files.h"

namespace tavelu::automation {

// The program a session file names has ended and nothing answers on its
// socket any more (a program of another process namespace still may).
bool endpoint_program_has_ended(const Endpoint& endpoint);

struct EndedProgramFiles {
  platform::RemovedFiles journals;
  platform::RemovedFiles sockets;
  std::uint64_t session_files = 0;
  bool any() const { return journals.count > 0 || sockets.count > 0 || session_files > 0; }
};

// The journals and sockets of processes that have ended, and the session
// file of `config_dir` when its program has ended; nothing of a process
// that runs, of another user, or behind a link is touched.
EndedProgramFiles remove_files_of_ended_programs(const std::filesystem::path& config_dir);

}  // namespace tavelu::automation
