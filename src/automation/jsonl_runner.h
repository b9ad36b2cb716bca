#pragma once
// A script of actions, one per line, against one session: every line that
// holds an action runs through the executor and gets one result line on the
// output, and the first failure stops the script. Lines share the session,
// so each sees the document the lines before it left.

#include <cstdio>

#include "application/session/painting_session.h"
#include "automation/pipe_io.h"
#include "common/result.h"

namespace tavelu::automation {

// Reads lines from `script` until its end; each result line is written and
// flushed at once. Fails with "io" and the reader's text for a line it cannot
// read (no result line for it), with "batch_failed" after the result line of
// a failed action, or with the output's error. A contact the actions left
// open is ended at the end and at a failure.
Status run_jsonl_script(application::PaintingSession& session, FramedReader& script, std::FILE* out);

}  // namespace tavelu::automation
