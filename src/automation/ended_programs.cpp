/*
 * Decides whether the program behind an endpoint is gone and clears up what such programs left:
 * journals, sockets and the session file.
 */
#include "automation/ended_programs.h"

#include "platform/journal_file.h"
#include "platform/local_socket.h"
#include "platform/process.h"

namespace tavelu::automation {

bool endpoint_program_has_ended(const Endpoint& endpoint) {
  // The socket is probed only once the process counts as ended; a running process settles the
  // answer without a connection.
  return platform::process_has_ended(endpoint.pid) &&
         platform::probe_local_socket(endpoint.pipe) == platform::SocketProbe::nobody;
}

EndedProgramFiles remove_files_of_ended_programs(const std::filesystem::path& config_dir) {
  EndedProgramFiles removed;
  removed.journals = platform::remove_journals_of_ended_processes();
  if (auto folder = platform::private_socket_directory(); folder.ok())
    removed.sockets =
        platform::remove_files_of_ended_processes(*folder, endpoint_pipe_prefix, "", platform::ProcessFileKind::socket);
  // The callback judges the text of the file: one that does not parse as an endpoint is kept.
  const bool session_file = platform::remove_file_of_ended_process(
      config_dir / endpoint_file_name, max_endpoint_file_bytes, [](std::string_view text) {
        auto endpoint = parse_endpoint(text);
        return endpoint.ok() && endpoint_program_has_ended(*endpoint);
      });
  if (session_file) removed.session_files = 1;
  return removed;
}

}  // namespace tavelu::automation
