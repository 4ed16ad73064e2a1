// The page's record appends (platform/record_worker.h): the browser's storage
// answers at once, under a lock waited for 0.1 s at most, so each append is
// done when it is started and its outcome is there to be told.
#include "platform/record_lines.h"
#include "platform/record_worker.h"

namespace {

RecordAppendOutcome told = {RecordAppendState::none, FileError::none, {}};
bool learned = false;

}  // namespace

bool record_append_start(const RecordAppendJob& job) {
  told = RecordAppendOutcome{RecordAppendState::done, FileError::none, {}};
  FileError error = record_file_append(job.folder, job.name, job.header, job.line, &told.note);
  told.error = error;
  int64_t size_before = told.note.size_before;
  learned = false;
  char path[RECORD_PATH_CAP];
  if (!job.on_earlier_line || error != FileError::none) return true;
  learned =
      size_before <= 0 ||
      (record_append_path(job.folder, job.name, job.header, job.line, path) &&
       record_file_read(path, size_before, job.on_earlier_line, job.learned) == FileError::none);
  return true;
}

bool record_append_held() {
  return false;
}

RecordAppendOutcome record_append_outcome(int) {
  RecordAppendOutcome outcome = told;
  told = RecordAppendOutcome{RecordAppendState::none, FileError::none, {}};
  return outcome;
}

RecordLearning record_learning(int, bool) {
  RecordLearning learning = learned ? RecordLearning::learned : RecordLearning::none;
  learned = false;
  return learning;
}
